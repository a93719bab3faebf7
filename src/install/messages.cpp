#include "install/messages.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/interrupt.h"

void say(const std::string& text) { writeToStandardError(programName() + ": " + text + "\n"); }

void tell(const std::string& line) {
    writeToStandardOutput(line + "\n");
    // Standard error is unbuffered; the two streams often go to one log.
    std::fflush(stdout);
}

void stopRun(const std::string& text) {
    say(text);
    throw RunStopped{kStatusFailed};
}

void stopForUsage(const std::string& text) {
    say(text);
    writeToStandardError("Try '" + programName() + " --help'.\n");
    throw RunStopped{kStatusUsage};
}

void stopIfInterrupted() {
    if (interruptRequested()) throw RunStopped{kStatusInterrupted};
}
