// Moving and removing files by the narrow names that fopen takes, so that
// a name is read the same way when a file is made and when it is renamed.
#pragma once

#include <string>

// Renames from to to, replacing a file of that name; error then names to
// and the reason.
bool moveReplacing(const std::string& from, const std::string& to, std::string& error);

// Removes path if it can; a file that is not there is no fault.
void removeQuietly(const std::string& path);
