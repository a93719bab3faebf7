#pragma once

#include <windows.h>

// Shared by the Win32 bodies only.

// A command ended with the status Ctrl+C gives. With the handler of
// installInterruptHandler, the run ends as endInterruptedRun ends it; while
// watchForInterrupt watches or deferInterrupts defers, the flag is raised
// for the main flow, which may get the command's status before the
// handler's thread has run.
void noteInterruptedCommand();

// Set once the flag is raised while interrupts are deferred, for a main
// flow that waits on other handles too; made by deferInterrupts.
HANDLE interruptRaisedEvent();
