#include <string>
#include <vector>

#include "cli/run_driver.h"

int main(int argc, char** argv) {
    return runConversion(std::vector<std::string>(argv, argv + argc));
}
