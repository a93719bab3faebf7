#pragma once

#include <string>

struct RunSettings;

// Progress and messages must reach the console before the next tool starts,
// and the tools write to the same stream.
void makeStandardErrorUnbuffered();

void writeToStandardError(const std::string& text);
void writeToStandardOutput(const std::string& text);

// Writes the message exactly as given (no line end added) and ends the
// process with status -1; no clean-up.
[[noreturn]] void failRun(const std::string& message);

// With verbose on, shows the command line as handed to the interpreter.
void echoCommand(const RunSettings& settings, const std::string& commandLine);
