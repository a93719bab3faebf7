#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "platform/interrupt.h"

namespace {

// Set once before the handler is installed, only read by it.
const char* removedOnInterrupt = nullptr;
const char* interruptMessage = "";
std::size_t interruptMessageLength = 0;

// Raised by the handlers, read by the main flow; deferring is set by the
// main flow only.
volatile sig_atomic_t interruptRaised = 0;
volatile sig_atomic_t deferring = 0;

// Only async-signal-safe calls: the signal may land anywhere, also inside
// stdio. Output files are flushed per line, so _exit loses nothing written.
void endRun() {
    unlink(removedOnInterrupt);
    ssize_t ignored = write(STDERR_FILENO, interruptMessage, interruptMessageLength);
    (void)ignored;
    _exit(2);
}

void onInterrupt(int) {
    if (deferring != 0) {
        interruptRaised = 1;
        return;
    }
    endRun();
}

void onWatchedSignal(int) { interruptRaised = 1; }

}  // namespace

void installInterruptHandler(const char* scratchFile, const char* message) {
    removedOnInterrupt = scratchFile;
    interruptMessage = message;
    interruptMessageLength = std::strlen(message);
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    // A second Ctrl+C while the handler runs, or while a deferring step
    // stops, ends the process the default way.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

void deferInterrupts(bool deferred) { deferring = deferred ? 1 : 0; }

void endInterruptedRun() { endRun(); }

void watchForInterrupt() {
    const int watchedSignals[] = {SIGINT, SIGTERM, SIGHUP};
    for (int watched : watchedSignals) {
        struct sigaction current {};
        sigaction(watched, nullptr, &current);
        if (current.sa_handler == SIG_IGN) continue;
        struct sigaction action {};
        action.sa_handler = onWatchedSignal;
        sigemptyset(&action.sa_mask);
        // Reads and waits go on; the flag is looked at when they are done.
        action.sa_flags = SA_RESTART;
        sigaction(watched, &action, nullptr);
    }
}

bool interruptRequested() { return interruptRaised != 0; }
