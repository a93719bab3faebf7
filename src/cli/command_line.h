#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/run_settings.h"

// The arguments including the program name. No value: the usage outcome.
std::optional<RunSettings> parseCommandLine(const std::vector<std::string>& arguments);

// -utf8 together with -c, -gbk or -t: the message that refuses the
// command line; empty when there is no such clash.
std::string unicodeClash(const std::vector<std::string>& arguments);

void printUsage();
