#pragma once

// Shared by the Win32 bodies only: the start of the command interpreter.

#include <windows.h>

#include <string>

// The standard handles the interpreter gets (nullptr: ours) and its
// creation flags.
struct InterpreterStart {
    HANDLE standardOutput = nullptr;
    HANDLE standardError = nullptr;
    DWORD flags = 0;
};

// Starts COMSPEC's interpreter (or cmd.exe from PATH) on the line; tried
// names the one that was started or tried last, for the message.
bool startInterpreter(const std::string& commandLine, const InterpreterStart& start,
                      PROCESS_INFORMATION& started, std::string& tried);

// The line about an interpreter that could not be started: cmd.exe names a
// tool it can't find or start itself, not its own start, as for a line past
// the 32,767 characters Windows takes.
std::string interpreterNotStartedMessage(const std::string& interpreter, DWORD error);
