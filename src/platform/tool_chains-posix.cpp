#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/console.h"
#include "platform/interrupt.h"
#include "platform/shell-posix.h"
#include "platform/tool_chains-common.h"

namespace {

constexpr long kStopGraceMilliseconds = 2000;

// A chain's command that runs, with the reading ends of the pipes that get
// its standard output and error (-1: none, or closed).
struct RunningTool {
    std::size_t chain = 0;
    std::size_t command = 0;
    pid_t pid = -1;
    int outputs[2] = {-1, -1};
};

struct ChainsRun {
    const std::vector<ToolChain>* chains = nullptr;
    ChainProgress progress;
    std::vector<RunningTool> running;
    std::size_t next = 0;
    sigset_t toolMask;  // the program's own, which every tool starts with
    sigset_t waitMask;  // while waiting for the tools
    bool stopping = false;
    bool killed = false;
    timespec killAt{};
};

// Each running chain holds two reading ends; a start needs a few more for
// a moment, and the program its own.
std::size_t descriptorRoom() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return SIZE_MAX;
    }
    const rlim_t spare = 32;
    return limit.rlim_cur > spare + 2 ? static_cast<std::size_t>((limit.rlim_cur - spare) / 2) : 1;
}

// Only wakes the wait: a tool has ended.
void onToolEnded(int) {}

// Ctrl+C, a tool's end and a console that went away are taken while the
// run waits, never in the middle of its own steps (chainDone among them).
struct HeldSignals {
    sigset_t mask;
    struct sigaction childAction;
};

HeldSignals holdSignals(ChainsRun& run) {
    HeldSignals held;
    sigset_t during;
    sigemptyset(&during);
    for (int signal : {SIGINT, SIGCHLD, SIGPIPE}) sigaddset(&during, signal);
    sigprocmask(SIG_BLOCK, &during, &held.mask);
    struct sigaction wake {};
    wake.sa_handler = onToolEnded;
    sigemptyset(&wake.sa_mask);
    wake.sa_flags = SA_NOCLDSTOP;
    sigaction(SIGCHLD, &wake, &held.childAction);
    run.toolMask = held.mask;
    run.waitMask = held.mask;
    sigdelset(&run.waitMask, SIGCHLD);
    sigaddset(&run.waitMask, SIGPIPE);
    return held;
}

void releaseSignals(const HeldSignals& held) {
    sigaction(SIGCHLD, &held.childAction, nullptr);
    sigprocmask(SIG_SETMASK, &held.mask, nullptr);
}

// A console stream that went away costs its text only, as it cost the
// tools writing there, not the run: the signal is taken back.
void discardBrokenPipe() {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
    }
}

timespec monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

long millisecondsUntil(const timespec& moment) {
    const timespec now = monotonicNow();
    return (moment.tv_sec - now.tv_sec) * 1000 + (moment.tv_nsec - now.tv_nsec) / 1000000;
}

void closeEnd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// Neither end reaches a tool but through its standard streams; the reading
// end never blocks, so that what a tool left is read up without waiting for
// whatever may still hold the writing end.
bool makeReadingPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return true;
}

bool startChainTool(ChainsRun& run, const ToolCommand& command, RunningTool& tool,
                    std::string& complaint) {
    Redirections opened;
    int outputPipe[2] = {-1, -1};
    int errorPipe[2] = {-1, -1};
    bool ready = openRedirections(command, true, opened, complaint);
    const bool piped =
        ready && (opened.output >= 0 || makeReadingPipe(outputPipe)) &&
        (opened.error >= 0 || command.errorToOutput || makeReadingPipe(errorPipe));
    if (ready && !piped && !command.words.empty()) {
        complaint = messageAbout(command.words[0],
                                 std::string("its output can't be collected: ") + std::strerror(errno));
    }
    ToolStart start;
    start.standardOutput = opened.output >= 0 ? opened.output : outputPipe[1];
    start.standardError = opened.error >= 0 ? opened.error : errorPipe[1];
    start.errorToOutput = command.errorToOutput;
    start.signalMask = &run.toolMask;
    start.endsWithUs = true;
    const bool started = piped && startTool(command, start, tool.pid, complaint);
    closeRedirections(opened);
    closeEnd(outputPipe[1]);
    closeEnd(errorPipe[1]);
    if (!started) {
        closeEnd(outputPipe[0]);
        closeEnd(errorPipe[0]);
        return false;
    }
    tool.outputs[0] = outputPipe[0];
    tool.outputs[1] = errorPipe[0];
    return true;
}

ToolStarter toolStarter(ChainsRun& run) {
    return [&run](std::size_t chain, std::size_t command, std::string& complaint) {
        RunningTool tool;
        tool.chain = chain;
        tool.command = command;
        if (!startChainTool(run, (*run.chains)[chain].commands[command].command, tool, complaint)) {
            return false;
        }
        run.running.push_back(tool);
        return true;
    };
}

void beginChains(ChainsRun& run, std::size_t limit) {
    while (!run.stopping && run.running.size() < limit && run.next < run.chains->size()) {
        beginChain(run.progress, run.next++, toolStarter(run));
    }
}

// One read, or (untilDry) every read until the pipe has nothing more now.
void readOutput(ChainsRun& run, RunningTool& tool, int which, bool untilDry) {
    const ConsoleStream stream = which == 0 ? ConsoleStream::output : ConsoleStream::error;
    char piece[16384];
    while (tool.outputs[which] >= 0) {
        const ssize_t got = read(tool.outputs[which], piece, sizeof piece);
        if (got > 0) {
            showToolText(run.progress, tool.chain, stream,
                         std::string(piece, static_cast<std::size_t>(got)));
            if (!untilDry) return;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            return;
        } else {
            closeEnd(tool.outputs[which]);
        }
    }
}

void waitForTools(ChainsRun& run) {
    std::vector<pollfd> watched;
    std::vector<std::pair<std::size_t, int>> owners;
    for (std::size_t i = 0; i < run.running.size(); ++i) {
        for (int which : {0, 1}) {
            if (run.running[i].outputs[which] < 0) continue;
            watched.push_back(pollfd{run.running[i].outputs[which], POLLIN, 0});
            owners.emplace_back(i, which);
        }
    }
    timespec wait{};
    const timespec* timeout = nullptr;
    if (run.stopping && !run.killed) {
        const long left = std::max(0L, millisecondsUntil(run.killAt));
        wait = timespec{left / 1000, (left % 1000) * 1000000};
        timeout = &wait;
    }
    const int ready = ppoll(watched.data(), watched.size(), timeout, &run.waitMask);
    // ppoll takes a pending signal only when it has to wait; one that came
    // beside output ready to read is taken here.
    sigset_t held;
    sigprocmask(SIG_SETMASK, &run.waitMask, &held);
    sigprocmask(SIG_SETMASK, &held, nullptr);
    if (ready <= 0) return;
    for (std::size_t k = 0; k < watched.size(); ++k) {
        if (watched[k].revents != 0) readOutput(run, run.running[owners[k].first], owners[k].second, false);
    }
}

// One that something else has reaped already (a start reaps the commands
// left running by closeCommandOutput) has ended too.
bool hasEnded(pid_t pid) {
    int status = 0;
    pid_t got = 0;
    do {
        got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    return got == pid || (got < 0 && errno == ECHILD);
}

// Those that had ended when it looked: the tools started meanwhile wait for
// the next look, after the wait has taken any interrupt.
void finishEndedTools(ChainsRun& run) {
    std::vector<RunningTool> ended;
    for (std::size_t i = 0; i < run.running.size();) {
        if (hasEnded(run.running[i].pid)) {
            ended.push_back(run.running[i]);
            run.running.erase(run.running.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (RunningTool& tool : ended) {
        for (int which : {0, 1}) {
            readOutput(run, tool, which, true);
            closeEnd(tool.outputs[which]);
        }
        commandEnded(run.progress, tool.chain, tool.command, toolStarter(run));
    }
}

// The terminal's Ctrl+C reaches the tools itself; a signal sent to this
// process alone would not.
void stopTools(ChainsRun& run) {
    run.stopping = true;
    stopChains(run.progress);
    for (const RunningTool& tool : run.running) kill(tool.pid, SIGINT);
    run.killAt = monotonicNow();
    run.killAt.tv_sec += kStopGraceMilliseconds / 1000;
}

void killLateTools(ChainsRun& run) {
    if (!run.stopping || run.killed || millisecondsUntil(run.killAt) > 0) return;
    for (const RunningTool& tool : run.running) kill(tool.pid, SIGKILL);
    run.killed = true;
}

}  // namespace

ChainsOutcome runToolChains(const std::vector<ToolChain>& chains, int atOnce,
                            const std::function<void(std::size_t)>& chainDone) {
    ChainsRun run;
    run.chains = &chains;
    run.progress = makeChainProgress(chains, chainDone);
    const std::size_t limit =
        std::min(static_cast<std::size_t>(std::max(atOnce, 1)), descriptorRoom());
    const HeldSignals held = holdSignals(run);
    deferInterrupts(true);
    for (;;) {
        beginChains(run, limit);
        if (run.running.empty()) break;
        waitForTools(run);
        if (interruptRequested() && !run.stopping) stopTools(run);
        finishEndedTools(run);
        killLateTools(run);
    }
    releaseSignals(held);
    const bool interrupted = run.stopping || interruptRequested();
    if (!interrupted) deferInterrupts(false);
    return ChainsOutcome{interrupted, run.next};
}

void writeToConsole(ConsoleStream stream, const std::string& bytes) {
    const int fd = stream == ConsoleStream::output ? STDOUT_FILENO : STDERR_FILENO;
    if (stream == ConsoleStream::output) std::fflush(stdout);
    for (std::size_t at = 0; at < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + at, bytes.size() - at);
        if (put > 0) {
            at += static_cast<std::size_t>(put);
        } else if (put < 0 && errno == EAGAIN) {
            pollfd writable{fd, POLLOUT, 0};
            poll(&writable, 1, -1);
        } else if (put < 0 && errno != EINTR) {
            if (errno == EPIPE) discardBrokenPipe();
            return;
        }
    }
}

std::string consoleText(const std::string& text) { return text; }
