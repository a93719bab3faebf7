#include "platform/shell-posix.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/console.h"

extern char** environ;

namespace {

bool isPlainForShell(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return c != '\0' && std::strchr("_-./,:+=@", c) != nullptr;
}

// Where a tool could not be started, the message the shell gave: the
// tool's name, then what went wrong.
std::string notStartedMessage(const std::string& program, int errorNumber) {
    // The search over PATH ends in ENOENT when no entry held the program.
    const char* reason = errorNumber == ENOENT ? "not found" : std::strerror(errorNumber);
    return messageAbout(program, reason);
}

int waitForChild(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return status;
}

// The places to try for a program, as the shell searches PATH: an empty
// entry is the working directory, and a name with a slash is not searched.
std::vector<std::string> programPlaces(const std::string& name) {
    if (name.find('/') != std::string::npos) return {name};
    const char* path = std::getenv("PATH");
    std::string entries;
    if (path != nullptr) {
        entries = path;
    } else {
        entries.resize(confstr(_CS_PATH, nullptr, 0));
        confstr(_CS_PATH, entries.data(), entries.size());
        entries.resize(std::strlen(entries.c_str()));
    }
    std::vector<std::string> places;
    for (std::size_t start = 0;;) {
        std::size_t end = entries.find(':', start);
        std::string directory = entries.substr(start, end - start);
        places.push_back(directory.empty() ? name : directory + "/" + name);
        if (end == std::string::npos) return places;
        start = end + 1;
    }
}

// What the child needs, all made before it exists: between vfork and exec
// it shares our memory and may only make async-signal-safe calls.
struct ChildPlan {
    std::vector<char*> argv;
    std::vector<const char*> places;
    int standardOutput = -1;  // dup2'ed onto descriptor 1; -1: inherited
    int standardError = -1;   // dup2'ed onto descriptor 2; -1: inherited
    bool errorToOutput = false;
    int closeInChild = -1;
    sigset_t signalMask;  // the tool's, set in the child before exec
    pid_t parent = 0;     // set where the tool ends with us
};

// The signals a program here may catch: SIGINT always, SIGTERM and SIGHUP
// when it only notes an interrupt (interrupt.h).
const int kCaughtSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Puts descriptor from onto onto, or (already there) lets it survive exec.
bool placeDescriptor(int from, int onto) {
    if (from == onto) return fcntl(onto, F_SETFD, 0) == 0;
    return dup2(from, onto) >= 0;
}

bool isSearchFailure(int error) {
    return error == ENOENT || error == ENOTDIR || error == EACCES || error == ESTALE ||
           error == ENODEV || error == ETIMEDOUT;
}

// Runs in the vfork child. Every signal the program catches gets its
// default action before signals are let through again: a Ctrl+C in the
// moment before exec ends the child, not our handler in its borrowed
// memory. A signal that is ignored stays so, as the shell leaves it. The
// exec gives the tool default handling of every caught signal.
[[noreturn]] void startInChild(const ChildPlan& plan, volatile int& startError) {
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int caught : kCaughtSignals) {
        struct sigaction current {};
        sigaction(caught, nullptr, &current);
        if (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN) {
            sigaction(caught, &byDefault, nullptr);
        }
    }
    // A tool whose standard output or error could not be put in place must
    // not run writing into ours.
    bool placed = plan.standardOutput < 0 || placeDescriptor(plan.standardOutput, STDOUT_FILENO);
    if (placed && plan.errorToOutput) {
        placed = dup2(STDOUT_FILENO, STDERR_FILENO) >= 0;
    } else if (placed && plan.standardError >= 0) {
        placed = placeDescriptor(plan.standardError, STDERR_FILENO);
    }
    if (!placed) {
        startError = errno;
        _exit(127);
    }
    // Linux's own guard: whatever way we end, the tool goes with us; a parent
    // gone before the guard was set is caught by the check.
    if (plan.parent != 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) {
        startError = errno;
        _exit(127);
    }
    if (plan.parent != 0 && getppid() != plan.parent) _exit(127);
    if (plan.closeInChild >= 0 && plan.closeInChild != STDOUT_FILENO) close(plan.closeInChild);
    sigprocmask(SIG_SETMASK, &plan.signalMask, nullptr);
    int error = ENOENT;
    for (const char* place : plan.places) {
        execve(place, plan.argv.data(), environ);
        // As the shell: a found file that may not be run is no reason to
        // stop the search, but the reason if nothing else is found.
        if (errno == EACCES) {
            error = EACCES;
        } else if (!isSearchFailure(errno)) {
            error = errno;
            break;
        }
    }
    startError = error;
    _exit(127);
}

// vfork, not system(), fork() or posix_spawnp: system() blocks SIGINT in the
// caller, so Ctrl+C during a tool would never reach our handler; fork copies
// our page tables; posix_spawnp visits every signal's disposition and maps a
// stack of its own for each start. The child stays in our process group, so
// the terminal's Ctrl+C reaches it too.
bool spawnTool(const ToolCommand& command, const ToolStart& start, pid_t& pid,
               std::string& complaint) {
    if (command.words.empty()) return false;
    reapEndedCommands();
    std::vector<std::string> words = command.words;
    std::vector<std::string> places = programPlaces(words[0]);
    ChildPlan plan;
    for (std::string& word : words) plan.argv.push_back(word.data());
    plan.argv.push_back(nullptr);
    for (const std::string& place : places) plan.places.push_back(place.c_str());
    plan.standardOutput = start.standardOutput;
    plan.standardError = start.standardError;
    plan.errorToOutput = start.errorToOutput;
    plan.closeInChild = start.closeInChild;
    if (start.endsWithUs) plan.parent = getpid();
    sigset_t all;
    sigset_t ours;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &ours);
    plan.signalMask = start.signalMask != nullptr ? *start.signalMask : ours;
    volatile int startError = 0;
    pid = vfork();
    if (pid == 0) startInChild(plan, startError);
    int error = pid < 0 ? errno : startError;
    sigprocmask(SIG_SETMASK, &ours, nullptr);
    if (pid > 0 && error != 0) waitForChild(pid);
    if (error != 0) complaint = notStartedMessage(command.words[0], error);
    return error == 0;
}

// The shell opens "> FILE" before it looks for the tool: the file is
// created or truncated also when the tool then can't be started.
int openRedirectedFile(const std::string& path, std::string& complaint) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) complaint = messageAbout("cannot create " + path, std::strerror(errno));
    return fd;
}

// A pipe whose reading end the tools do not inherit: were a tool to hold
// it too, the pipe would stay open after the reader closed it.
bool makeOutputPipe(int ends[2]) {
    if (pipe(ends) != 0) return false;
    if (fcntl(ends[0], F_SETFD, FD_CLOEXEC) == 0) return true;
    close(ends[0]);
    close(ends[1]);
    return false;
}

}  // namespace

// The commands the run waits for are reaped by waitForChild.
void reapEndedCommands() {
    int status = 0;
    while (waitpid(-1, &status, WNOHANG) > 0) {
    }
}

bool startTool(const ToolCommand& command, const ToolStart& start, pid_t& pid,
               std::string& complaint) {
    return spawnTool(command, start, pid, complaint);
}

bool openRedirections(const ToolCommand& command, bool withOutput, Redirections& opened,
                      std::string& complaint) {
    if (withOutput && !command.outputFile.empty()) {
        opened.output = openRedirectedFile(command.outputFile, complaint);
        if (opened.output < 0) return false;
    }
    if (!command.errorFile.empty()) {
        opened.error = openRedirectedFile(command.errorFile, complaint);
        if (opened.error < 0) return false;
    }
    return true;
}

void closeRedirections(Redirections& opened) {
    if (opened.output >= 0) close(opened.output);
    if (opened.error >= 0) close(opened.error);
    opened = Redirections{};
}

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

namespace {

// A tool that can't be started costs its command only: the shell's line
// about it, and the status -1.
void sayWhy(const std::string& complaint) {
    if (!complaint.empty()) writeToStandardError(complaint);
}

// Starts the command with its standard output on the pipe's writing end,
// which only the tool keeps.
bool startOnPipe(const ToolCommand& command, int ends[2], pid_t& pid) {
    Redirections opened;
    std::string complaint;
    ToolStart start;
    start.standardOutput = ends[1];
    start.closeInChild = ends[1];
    bool started = openRedirections(command, false, opened, complaint);
    start.standardError = opened.error;
    started = started && startTool(command, start, pid, complaint);
    closeRedirections(opened);
    close(ends[1]);
    sayWhy(complaint);
    return started;
}

}  // namespace

int runShellCommand(const ToolCommand& command) {
    Redirections opened;
    std::string complaint;
    pid_t pid = 0;
    bool started = openRedirections(command, true, opened, complaint);
    ToolStart start;
    start.standardOutput = opened.output;
    start.standardError = opened.error;
    started = started && startTool(command, start, pid, complaint);
    closeRedirections(opened);
    sayWhy(complaint);
    return started ? waitForChild(pid) : -1;
}

bool openCommandOutput(const ToolCommand& command, CommandOutput& output) {
    int ends[2];
    if (!makeOutputPipe(ends)) return false;
    // A tool that can't be started leaves the pipe empty, as the shell did.
    pid_t pid = 0;
    startOnPipe(command, ends, pid);
    output.stream = fdopen(ends[0], "r");
    if (output.stream == nullptr) {
        close(ends[0]);
        closeCommandOutput(output);
        return false;
    }
    return true;
}

void closeCommandOutput(CommandOutput& output) {
    if (output.stream != nullptr) std::fclose(output.stream);
    output.stream = nullptr;
    reapEndedCommands();
}

int runForOutput(const ToolCommand& command, std::string& output) {
    output.clear();
    int ends[2];
    if (!makeOutputPipe(ends)) return -1;
    pid_t pid = 0;
    bool started = startOnPipe(command, ends, pid);
    char piece[4096];
    for (;;) {
        ssize_t got = read(ends[0], piece, sizeof piece);
        if (got > 0) {
            output.append(piece, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;
        }
    }
    close(ends[0]);
    return started ? waitForChild(pid) : -1;
}

std::string findProgram(const std::string& name) {
    if (name.empty()) return std::string();
    for (const std::string& place : programPlaces(name)) {
        struct stat info {};
        if (stat(place.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            access(place.c_str(), X_OK) == 0) {
            return place;
        }
    }
    return std::string();
}

bool commandExists(const std::string& name) { return !findProgram(name).empty(); }

bool setToolEnvironment(const std::string& name, const std::string& value) {
    return setenv(name.c_str(), value.c_str(), 1) == 0;
}
