#pragma once

#include <string>

// Progress and messages must reach the console before the next tool starts,
// and the tools write to the same stream.
void makeStandardErrorUnbuffered();

void writeToStandardError(const std::string& text);
void writeToStandardOutput(const std::string& text);

// Writes the message exactly as given (no line end added) and ends the
// process with status -1; no clean-up.
[[noreturn]] void failRun(const std::string& message);
