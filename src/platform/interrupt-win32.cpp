#include <windows.h>

#include "platform/interrupt.h"

namespace {

// The system runs this on a thread of its own while the main flow goes on,
// possibly inside the C runtime holding its stream locks; so only Win32
// calls here. Output files are flushed per line by their writers, so ending
// the process without the runtime's clean-up loses nothing written.
BOOL WINAPI onInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    // Removing ourselves puts the default back: a second Ctrl+C while this
    // runs ends the process.
    SetConsoleCtrlHandler(onInterrupt, FALSE);
    DeleteFileA(kScratchFontMap);
    // Written past the C runtime, so the line ends are spelled out as its
    // text-mode stderr would write them.
    static const char message[] = "\r\n\r\n! Interrupted by user\r\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), message, sizeof message - 1, &written, nullptr);
    // Not ExitProcess: its DLL detach step may wait for a runtime lock that
    // the main thread held when it was stopped.
    TerminateProcess(GetCurrentProcess(), 2);
    return TRUE;
}

}  // namespace

void installInterruptHandler() { SetConsoleCtrlHandler(onInterrupt, TRUE); }
