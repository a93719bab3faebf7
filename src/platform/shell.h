#pragma once

#include <cstdio>
#include <string>
#include <vector>

// Fills a command template: each "%s" or "%d" takes the next value, "%%" is
// one percent sign. Values are quoted for the platform's interpreter so each
// stays inside its one argument and none of its characters takes effect;
// values made only of plain characters are inserted unchanged and an empty
// value adds nothing. The template's own text is passed unchanged.
std::string composeCommandLine(const std::string& commandTemplate,
                               const std::vector<std::string>& values);

// Quotes one value for the interpreter (the piece composeCommandLine uses).
std::string quoteCommandValue(const std::string& value);

// Runs the line through the command interpreter and waits for it. Returns
// the command's status, or -1 when the interpreter could not be started.
int runShellCommand(const std::string& commandLine);

// A command started without waiting, its standard output on a pipe.
struct CommandOutput {
    std::FILE* stream = nullptr;
};

// Fails (returns false) only when the pipe, the stream or the interpreter
// can't be set up.
bool openCommandOutput(const std::string& commandLine, CommandOutput& output);

// Closes the reading end at once; does not wait for the command.
void closeCommandOutput(CommandOutput& output);
