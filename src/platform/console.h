#pragma once

#include <string>

// Progress and messages must reach the console before the next tool starts,
// and the tools write to the same stream.
void makeStandardErrorUnbuffered();

void writeToStandardError(const std::string& text);
void writeToStandardOutput(const std::string& text);

// The name this program was started under, without its folder (or ".exe"):
// the messages it adds begin with it, as the system's own tools' do.
std::string programName();

// Where a program's installed data files are, found from the program's own
// file: PREFIX/share/PACKAGE for PREFIX/bin/PROGRAM on POSIX, the program's
// own folder on Windows. Empty when the program's file can't be told.
std::string installedDataFolder(const std::string& package);

// The one form of the messages the program adds: "NAME: SUBJECT: REASON\n",
// SUBJECT being the file or value concerned.
std::string messageAbout(const std::string& subject, const std::string& reason);

// Writes the message exactly as given (no line end added) and ends the
// process with status -1 through exit: no clean-up of its own, but what the
// run registered with atexit still happens.
[[noreturn]] void failRun(const std::string& message);
