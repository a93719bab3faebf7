#include "platform/interrupt-win32.h"

#include <string>

#include "platform/interrupt.h"

namespace {

// Set once before the handler is installed, only read by it. The message
// is written past the C runtime, so its line ends are spelled out as the
// runtime's text-mode stderr would write them.
const char* removedOnInterrupt = nullptr;
std::string interruptMessage;

// Set by the console handler's thread or by the main flow, read by the
// main flow; watching and the event are set by the main flow before any
// handler reads them.
volatile LONG interruptRaised = 0;
volatile LONG deferring = 0;
bool watching = false;
HANDLE raisedEvent = nullptr;

void raiseInterrupt() {
    InterlockedExchange(&interruptRaised, 1);
    if (raisedEvent != nullptr) SetEvent(raisedEvent);
}

bool isDeferring() { return InterlockedCompareExchange(&deferring, 0, 0) != 0; }

BOOL WINAPI onInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT) return FALSE;
    if (!isDeferring()) endInterruptedRun();
    // As on POSIX: a second Ctrl+C while the step stops ends the process.
    SetConsoleCtrlHandler(onInterrupt, FALSE);
    raiseInterrupt();
    return TRUE;
}

BOOL WINAPI onWatchedEvent(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    raiseInterrupt();
    return TRUE;
}

}  // namespace

// The system runs the console handler on a thread of its own while the main
// flow goes on, possibly inside the C runtime holding its stream locks; so
// only Win32 calls here. Output files are flushed per line by their writers,
// so ending the process without the runtime's clean-up loses nothing
// written.
void endInterruptedRun() {
    // Removing the handler puts the default back: a second Ctrl+C from here
    // on ends the process.
    SetConsoleCtrlHandler(onInterrupt, FALSE);
    // Process-wide by necessity: the handler's thread and the main flow may
    // both arrive, and only the first may act; the other waits for the end.
    static volatile LONG entered = 0;
    if (InterlockedExchange(&entered, 1) == 0) {
        DeleteFileA(removedOnInterrupt);
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), interruptMessage.data(),
                  static_cast<DWORD>(interruptMessage.size()), &written, nullptr);
        // Not ExitProcess: its DLL detach step may wait for a runtime lock
        // that the main thread held when it was stopped.
        TerminateProcess(GetCurrentProcess(), 2);
    }
    for (;;) Sleep(INFINITE);
}

void installInterruptHandler(const char* scratchFile, const char* message) {
    removedOnInterrupt = scratchFile;
    for (const char* c = message; *c != '\0'; ++c) {
        if (*c == '\n') interruptMessage += '\r';
        interruptMessage += *c;
    }
    SetConsoleCtrlHandler(onInterrupt, TRUE);
}

void deferInterrupts(bool deferred) {
    if (deferred && raisedEvent == nullptr) raisedEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    InterlockedExchange(&deferring, deferred ? 1 : 0);
}

HANDLE interruptRaisedEvent() { return raisedEvent; }

void noteInterruptedCommand() {
    if (!watching && !isDeferring()) endInterruptedRun();
    raiseInterrupt();
}

void watchForInterrupt() {
    watching = true;
    SetConsoleCtrlHandler(onWatchedEvent, TRUE);
}

bool interruptRequested() { return InterlockedCompareExchange(&interruptRaised, 0, 0) != 0; }
