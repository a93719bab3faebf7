#include "platform/console.h"

#include <cstdio>
#include <cstdlib>

void makeStandardErrorUnbuffered() { std::setvbuf(stderr, nullptr, _IONBF, 0); }

void writeToStandardError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

void writeToStandardOutput(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

std::string messageAbout(const std::string& subject, const std::string& reason) {
    return programName() + ": " + subject + ": " + reason + "\n";
}

void failRun(const std::string& message) {
    writeToStandardError(message);
    // exit, not _exit: output files still open get their buffers flushed.
    std::exit(-1);
}
