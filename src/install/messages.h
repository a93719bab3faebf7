#pragma once

#include <string>

// The exit statuses, those of the shell script this program replaced.
inline constexpr int kStatusDone = 0;
// A family not installed or not found by TeX, or a step that failed.
inline constexpr int kStatusFailed = 1;
inline constexpr int kStatusUsage = 2;
// As a shell ends on SIGINT.
inline constexpr int kStatusInterrupted = 130;

// Ends the run. Thrown once its message is out and caught by runInstall,
// which removes the run's temporary folders and returns the status.
struct RunStopped {
    int status;
};

// "NAME: TEXT" on standard error.
void say(const std::string& text);

// A line of the run's report on standard output, out before anything said
// after it.
void tell(const std::string& line);

// Says the text and stops the run with status 1.
[[noreturn]] void stopRun(const std::string& text);

// Says the text and where help is, and stops the run with status 2.
[[noreturn]] void stopForUsage(const std::string& text);

// Stops the run with status 130 once an interrupt has come; called
// between the steps that may be left half done.
void stopIfInterrupted();
