#include <err.h>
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

// Where a tool could not be started, the message the shell gave, in the
// form of err(3): the program's name, then what went wrong.
void reportNotStarted(const std::string& program, int errorNumber) {
    // posix_spawnp's search over PATH ends in ENOENT when no entry held it.
    const char* reason = errorNumber == ENOENT ? "not found" : std::strerror(errorNumber);
    warnx("%s: %s", program.c_str(), reason);
}

// posix_spawnp, not system() or fork(): system() blocks SIGINT in the
// caller, so Ctrl+C during a tool would never reach our handler, and the
// spawn's vfork-like start costs a fraction of a fork. The child stays in
// our process group, so the terminal's Ctrl+C reaches it too. Its PATH
// search is the shell's: an empty entry is the working directory, and a
// name with a slash is not searched.
bool spawnTool(const ToolCommand& command, posix_spawn_file_actions_t* actions, pid_t& pid) {
    if (command.words.empty()) return false;
    std::vector<std::string> words = command.words;
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int error = posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ);
    if (error != 0) reportNotStarted(command.words[0], error);
    return error == 0;
}

// The shell opens "> FILE" before it looks for the tool: the file is
// created or truncated also when the tool then can't be started.
int openOutputFile(const std::string& path) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) warnx("cannot create %s: %s", path.c_str(), std::strerror(errno));
    return fd;
}

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

ToolCommand interpreterCommand(const std::string& commandLine) {
    return ToolCommand{commandLine, {"/bin/sh", "-c", commandLine}, std::string()};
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

int runShellCommand(const ToolCommand& command) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int output = -1;
    if (!command.outputFile.empty()) {
        output = openOutputFile(command.outputFile);
        if (output < 0) {
            posix_spawn_file_actions_destroy(&actions);
            return -1;
        }
        posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    }
    pid_t pid = 0;
    bool started = spawnTool(command, &actions, pid);
    posix_spawn_file_actions_destroy(&actions);
    if (output >= 0) close(output);
    return started ? waitForChild(pid) : -1;
}

int runShellCommand(const std::string& commandLine) {
    return runShellCommand(interpreterCommand(commandLine));
}

bool openCommandOutput(const ToolCommand& command, CommandOutput& output) {
    int ends[2];
    if (pipe(ends) != 0) return false;
    fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    pid_t pid = 0;
    // A tool that can't be started leaves the pipe empty, as the shell did.
    if (spawnTool(command, &actions, pid)) output.process = pid;
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    output.stream = fdopen(ends[0], "r");
    if (output.stream == nullptr) {
        close(ends[0]);
        closeCommandOutput(output);
        return false;
    }
    return true;
}

bool openCommandOutput(const std::string& commandLine, CommandOutput& output) {
    return openCommandOutput(interpreterCommand(commandLine), output);
}

void closeCommandOutput(CommandOutput& output) {
    if (output.stream != nullptr) std::fclose(output.stream);
    output.stream = nullptr;
    if (output.process != 0) waitForChild(static_cast<pid_t>(output.process));
    output.process = 0;
}
