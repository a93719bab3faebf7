#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/run_settings.h"

// The arguments including the program name. No value: the usage outcome.
std::optional<RunSettings> parseCommandLine(const std::vector<std::string>& arguments);

void printUsage();
