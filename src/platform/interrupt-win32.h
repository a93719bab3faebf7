#pragma once

// Shared by the Win32 bodies only.

// The three effects of Ctrl+C (scratch file removed, message, exit
// status 2), from the console handler or from the main flow when it sees a
// command that Ctrl+C ended, whichever comes first.
[[noreturn]] void endInterruptedRun();

// A command ended with the status Ctrl+C gives. With the handler of
// installInterruptHandler, the run ends as endInterruptedRun ends it; while
// watchForInterrupt watches, the flag is raised for the main flow, which
// may get the command's status before the handler's thread has run.
void noteInterruptedCommand();
