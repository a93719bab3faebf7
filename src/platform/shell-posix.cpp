#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/shell.h"

extern char** environ;

namespace {

bool isPlainForShell(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("_-./,:+=@", c) != nullptr;
}

// posix_spawn instead of system(): system() blocks SIGINT in the caller, so
// Ctrl+C during a tool would never reach our handler.
bool spawnShell(const std::string& commandLine, posix_spawn_file_actions_t* actions, pid_t& pid) {
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    std::string line = commandLine;
    char* argv[] = {shell, dashC, line.data(), nullptr};
    return posix_spawn(&pid, shell, actions, nullptr, argv, environ) == 0;
}

}  // namespace

std::string quoteCommandValue(const std::string& value) {
    bool plain = true;
    for (char c : value) plain = plain && isPlainForShell(c);
    if (plain) return value;
    std::string quoted = "'";
    for (char c : value) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

int runShellCommand(const std::string& commandLine) {
    pid_t pid = 0;
    if (!spawnShell(commandLine, nullptr, pid)) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

bool openCommandOutput(const std::string& commandLine, CommandOutput& output) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    pid_t pid = 0;
    bool started = spawnShell(commandLine, &actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    if (!started) {
        close(ends[0]);
        return false;
    }
    output.stream = fdopen(ends[0], "r");
    if (output.stream == nullptr) {
        close(ends[0]);
        return false;
    }
    return true;
}
