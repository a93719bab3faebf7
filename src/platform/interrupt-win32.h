#pragma once

// Shared by the Win32 bodies only.

// The three effects of Ctrl+C (scratch file removed, message, exit
// status 2), from the console handler or from the main flow when it sees a
// command that Ctrl+C ended, whichever comes first.
[[noreturn]] void endInterruptedRun();
