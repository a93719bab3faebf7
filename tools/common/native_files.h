// Looking at, moving and removing files by the narrow names that fopen
// takes, so that a name is read the same way when a file is opened and
// when it is checked or renamed (std::filesystem decodes a narrow name on
// Windows otherwise).
#pragma once

#include <string>

// Checks that path names a regular file; error then names path and the
// reason.
bool checkRegularFile(const std::string& path, std::string& error);

// Renames from to to, replacing a file of that name; error then names to
// and the reason.
bool moveReplacing(const std::string& from, const std::string& to, std::string& error);

// Removes path if it can; a file that is not there is no fault.
void removeQuietly(const std::string& path);

// Makes standard output write its bytes as they are: the C runtime of
// Windows turns each "\n" into "\r\n" otherwise.
void useBinaryStandardOutput();
