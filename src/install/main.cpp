#include <string>
#include <vector>

#include "install/install_run.h"

int main(int argc, char** argv) { return runInstall(std::vector<std::string>(argv, argv + argc)); }
