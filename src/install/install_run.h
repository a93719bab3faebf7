#pragma once

#include <string>
#include <vector>

// Files the results of the hzplanes runs in the current folder into a TeX
// tree, as the usage text says; returns the exit status (messages.h).
int runInstall(const std::vector<std::string>& arguments);
