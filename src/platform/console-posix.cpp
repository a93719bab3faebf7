/*
 * Tells the program's name and finds its installed data folder through the link /proc/self/exe.
 */
#include <errno.h>
#include <limits.h>
#include <unistd.h>

#include "platform/console.h"

// The name err(3) and warn(3) begin their messages with.
std::string programName() { return program_invocation_short_name; }

std::string installedDataFolder(const std::string& package) {
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no terminator and cuts a long path silently, so a full buffer counts as
    // failure.
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof path) return std::string();
    std::string program(path, static_cast<std::size_t>(length));
    std::size_t slash = program.rfind('/');
    if (slash == std::string::npos) return std::string();
    return program.substr(0, slash) + "/../share/" + package;
}
