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

// A tool's command, filled from its template: the line as the interpreter
// gets it (what the verbose echo shows) and the same command as the words
// of the tool's argument vector. Each value is part of the template word it
// stands in, blanks and all; a word that is nothing but an empty value is
// left out. The template's redirections are not among the words: "> FILE"
// names the file that gets the tool's standard output (outputFile; empty:
// none), "2> FILE" the one that gets its standard error (errorFile), and
// "2>&1" sends its standard error where its standard output goes.
struct ToolCommand {
    std::string line;
    std::vector<std::string> words;
    std::string outputFile;
    std::string errorFile;
    bool errorToOutput = false;
};

ToolCommand composeToolCommand(const std::string& commandTemplate,
                               const std::vector<std::string>& values);

// Runs the command and waits for it. Returns the command's status, or -1
// when it could not be started. Windows hands the line to the command
// interpreter; POSIX starts the tool itself from the words, searching PATH
// and opening the output file as the shell would, and reports a tool that
// can't be started on standard error as the shell did.
int runShellCommand(const ToolCommand& command);

// A command started without waiting, its standard output on a pipe.
struct CommandOutput {
    std::FILE* stream = nullptr;
};

// Fails (returns false) only when the pipe or the stream can't be set up, or
// the interpreter can't be started. A tool that can't be started (POSIX) is
// reported as by runShellCommand, and its output is empty.
bool openCommandOutput(const ToolCommand& command, CommandOutput& output);

// Closes the reading end and returns at once, without waiting for the
// command: one still writing finds the pipe closed. A command that has
// ended by then, or by the next tool start, is reaped without blocking.
void closeCommandOutput(CommandOutput& output);

// Runs the command, collects what it writes to its standard output (line
// ends as a text stream reads them) and waits for it. Returns the status
// as runShellCommand does: 0 when the command succeeded, -1 when it could
// not be started (reported as there).
int runForOutput(const ToolCommand& command, std::string& output);

// The program a command naming it would start from the search path (PATH;
// on Windows NAME.exe), as "command -v" finds it; empty when there is none.
std::string findProgram(const std::string& name);

// Whether a command line naming the program would find one to start, as
// the interpreter that runs the tools looks it up: on POSIX the search path
// (findProgram); on Windows, as cmd.exe does, the current folder first,
// then PATH, each with the extensions of PATHEXT.
bool commandExists(const std::string& name);

// Sets a variable of the environment that the tools started from here on
// inherit.
bool setToolEnvironment(const std::string& name, const std::string& value);
