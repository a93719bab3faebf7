#pragma once

// Shared by the POSIX bodies only: the start of one tool from its words.

#include <signal.h>
#include <sys/types.h>

#include <string>

#include "platform/shell.h"

// Where a started tool's standard streams go, and what it takes along.
struct ToolStart {
    int standardOutput = -1;  // put on descriptor 1; -1: ours
    int standardError = -1;   // put on descriptor 2; -1: ours
    bool errorToOutput = false;
    int closeInChild = -1;
    const sigset_t* signalMask = nullptr;  // the tool's; nullptr: ours
    bool endsWithUs = false;               // killed when this process ends
};

// Starts the tool as the shell would, searching PATH, and gives its pid.
// False when it could not be started; complaint then holds the shell's
// line about it.
bool startTool(const ToolCommand& command, const ToolStart& start, pid_t& pid,
               std::string& complaint);

// The files of the command's redirections, opened as the shell opens them
// ("> FILE" only withOutput); -1 where there is none. A file that can't be
// made is named in complaint, and the command must not run.
struct Redirections {
    int output = -1;
    int error = -1;
};

// Reaps the commands that have ended without anyone waiting for them (what
// closeCommandOutput left running), so that none lingers as a zombie; a
// start does it too.
void reapEndedCommands();

bool openRedirections(const ToolCommand& command, bool withOutput, Redirections& opened,
                      std::string& complaint);
void closeRedirections(Redirections& opened);
