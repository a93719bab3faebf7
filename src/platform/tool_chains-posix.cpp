#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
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

// Each chain runs in a helper process of its own, forked from the run,
// which starts the chain's tools one after the other and waits for each:
// starting a tool holds up the process that starts it until the exec, and
// the run alone could not start them as fast as the processors run them.
// The chain's tools and the helper write into the same two pipes, which
// the run reads.

namespace {

constexpr long kStopGraceMilliseconds = 2000;
constexpr int kInterruptedHelper = 130;

// A chain that runs: its helper, and the reading ends of the pipes that
// get the chain's standard output and error (-1 once closed).
struct RunningChain {
    std::size_t chain = 0;
    pid_t helper = -1;
    int outputs[2] = {-1, -1};
};

struct ChainsRun {
    const std::vector<ToolChain>* chains = nullptr;
    ChainProgress progress;
    std::vector<RunningChain> running;
    std::size_t next = 0;
    sigset_t toolMask;  // the program's own, which every tool starts with
    sigset_t waitMask;  // while the run waits for the chains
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

// Only wakes the wait: a helper or a tool has ended.
void onChildEnded(int) {}

// Ctrl+C, a child's end and a console that went away are taken while the
// run waits, never in the middle of its own steps (chainDone among them);
// a helper takes them with sigwaitinfo.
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
    wake.sa_handler = onChildEnded;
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
// end never blocks, so that what a chain left is read up without waiting for
// whatever may still hold the writing end.
bool makeReadingPipe(int ends[2]) {
    if (pipe2(ends, O_CLOEXEC) != 0) return false;
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    return true;
}

// --- In the helper -----------------------------------------------------

void writeAll(int fd, const std::string& text) {
    for (std::size_t at = 0; at < text.size();) {
        const ssize_t put = write(fd, text.data() + at, text.size() - at);
        if (put > 0) {
            at += static_cast<std::size_t>(put);
        } else if (put < 0 && errno != EINTR) {
            return;
        }
    }
}

bool interruptPending() {
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1;
}

// Until the tool has ended; an interrupt meanwhile is passed on to it, for
// one sent to the run alone. True when there was one.
bool waitForTool(pid_t tool) {
    sigset_t awaited;
    sigemptyset(&awaited);
    sigaddset(&awaited, SIGINT);
    sigaddset(&awaited, SIGCHLD);
    bool interrupted = false;
    for (;;) {
        int status = 0;
        const pid_t got = waitpid(tool, &status, WNOHANG);
        if (got == tool || (got < 0 && errno != EINTR)) return interrupted;
        if (got == 0 && sigwaitinfo(&awaited, nullptr) == SIGINT && !interrupted) {
            kill(tool, SIGINT);
            interrupted = true;
        }
    }
}

CommandRun startAndWait(const ChainsRun& run, const ToolCommand& command, int output, int error,
                        std::string& complaint) {
    if (interruptPending()) _exit(kInterruptedHelper);
    Redirections opened;
    ToolStart start;
    bool started = openRedirections(command, true, opened, complaint);
    start.standardOutput = opened.output >= 0 ? opened.output : output;
    start.standardError = opened.error >= 0 ? opened.error : error;
    start.errorToOutput = command.errorToOutput;
    start.signalMask = &run.toolMask;
    start.endsWithUs = true;
    pid_t tool = -1;
    started = started && startTool(command, start, tool, complaint);
    closeRedirections(opened);
    if (!started) return CommandRun::notStarted;
    if (waitForTool(tool)) _exit(kInterruptedHelper);
    return CommandRun::ended;
}

// Linux's own guard: however the run ends, its helpers go with it, and
// with each helper the tool it waits for.
[[noreturn]] void runChainInHelper(const ChainsRun& run, std::size_t chain, int output, int error,
                                   pid_t parent) {
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) _exit(kInterruptedHelper);
    for (const RunningChain& other : run.running) {
        for (int fd : other.outputs) {
            if (fd >= 0) close(fd);
        }
    }
    stepThroughCommands(
        (*run.chains)[chain], 0, [error](const std::string& text) { writeAll(error, text); },
        [&](std::size_t command, std::string& complaint) {
            return startAndWait(run, (*run.chains)[chain].commands[command].command, output, error,
                                complaint);
        });
    _exit(0);
}

// --- In the run --------------------------------------------------------

void startHelper(ChainsRun& run, std::size_t chain) {
    int output[2] = {-1, -1};
    int error[2] = {-1, -1};
    const pid_t parent = getpid();
    pid_t helper = -1;
    if (makeReadingPipe(output) && makeReadingPipe(error)) helper = fork();
    if (helper == 0) {
        closeEnd(output[0]);
        closeEnd(error[0]);
        runChainInHelper(run, chain, output[1], error[1], parent);
    }
    const int failure = errno;
    closeEnd(output[1]);
    closeEnd(error[1]);
    if (helper < 0) {
        // Not one of its tools can start.
        closeEnd(output[0]);
        closeEnd(error[0]);
        const ToolCommand& first = (*run.chains)[chain].commands.front().command;
        showOwnText(run.progress, chain,
                    messageAbout(first.words.empty() ? first.line : first.words[0],
                                 std::strerror(failure)));
        endChain(run.progress, chain);
        return;
    }
    run.running.push_back(RunningChain{chain, helper, {output[0], error[0]}});
}

void beginChains(ChainsRun& run, std::size_t limit) {
    while (!run.stopping && run.running.size() < limit && run.next < run.chains->size()) {
        const std::size_t chain = run.next++;
        showOwnText(run.progress, chain, (*run.chains)[chain].shownFirst);
        if ((*run.chains)[chain].commands.empty()) {
            endChain(run.progress, chain);
        } else {
            startHelper(run, chain);
        }
    }
}

// One read, or (untilDry) every read until the pipe has nothing more now.
void readOutput(ChainsRun& run, RunningChain& chain, int which, bool untilDry) {
    const ConsoleStream stream = which == 0 ? ConsoleStream::output : ConsoleStream::error;
    char piece[16384];
    while (chain.outputs[which] >= 0) {
        const ssize_t got = read(chain.outputs[which], piece, sizeof piece);
        if (got > 0) {
            showToolText(run.progress, chain.chain, stream,
                         std::string(piece, static_cast<std::size_t>(got)));
            if (!untilDry) return;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            return;
        } else {
            closeEnd(chain.outputs[which]);
        }
    }
}

void waitForChains(ChainsRun& run) {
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
        if (watched[k].revents != 0) {
            readOutput(run, run.running[owners[k].first], owners[k].second, false);
        }
    }
}

// One that something else has reaped already has ended too.
bool hasEnded(pid_t pid) {
    int status = 0;
    pid_t got = 0;
    do {
        got = waitpid(pid, &status, WNOHANG);
    } while (got < 0 && errno == EINTR);
    return got == pid || (got < 0 && errno == ECHILD);
}

// Those that had ended when it looked: the chains begun meanwhile wait for
// the next look, after the wait has taken any interrupt.
void finishEndedChains(ChainsRun& run) {
    std::vector<RunningChain> ended;
    for (std::size_t i = 0; i < run.running.size();) {
        if (hasEnded(run.running[i].helper)) {
            ended.push_back(run.running[i]);
            run.running.erase(run.running.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (RunningChain& chain : ended) {
        for (int which : {0, 1}) {
            readOutput(run, chain, which, true);
            closeEnd(chain.outputs[which]);
        }
        endChain(run.progress, chain.chain);
    }
    reapEndedCommands();
}

// The terminal's Ctrl+C reaches the helpers and the tools itself; a signal
// sent to this process alone is passed on by the helpers.
void stopHelpers(ChainsRun& run) {
    run.stopping = true;
    stopChains(run.progress);
    for (const RunningChain& chain : run.running) kill(chain.helper, SIGINT);
    run.killAt = monotonicNow();
    run.killAt.tv_sec += kStopGraceMilliseconds / 1000;
}

void killLateHelpers(ChainsRun& run) {
    if (!run.stopping || run.killed || millisecondsUntil(run.killAt) > 0) return;
    for (const RunningChain& chain : run.running) kill(chain.helper, SIGKILL);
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
        waitForChains(run);
        if (interruptRequested() && !run.stopping) stopHelpers(run);
        finishEndedChains(run);
        killLateHelpers(run);
    }
    releaseSignals(held);
    // From here on the handler ends the run; one that came before it took
    // over has raised the flag, which is looked at again.
    if (!run.stopping && !interruptRequested()) deferInterrupts(false);
    return ChainsOutcome{run.stopping || interruptRequested(), run.next};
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
