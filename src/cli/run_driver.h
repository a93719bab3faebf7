#pragma once

#include <string>
#include <vector>

// The whole run, from the arguments (program name first) to the exit status:
// 0 complete, -1 usage text, 1 some subfonts did not reach the tree.
// Fatal errors and Ctrl+C end the process from inside.
int runConversion(const std::vector<std::string>& arguments);
