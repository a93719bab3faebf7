#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/console.h"
#include "platform/interrupt-win32.h"
#include "platform/interrupt.h"
#include "platform/shell-win32.h"
#include "platform/tool_chains-common.h"

namespace {

constexpr ULONGLONG kStopGraceMilliseconds = 2000;
// Once killed, how long the job may take to empty before the run ends
// without it.
constexpr ULONGLONG kKilledGraceMilliseconds = 5000;
// WaitForMultipleObjects watches 64 handles, one of them the interrupt's.
constexpr std::size_t kMostRunning = MAXIMUM_WAIT_OBJECTS - 1;

// A chain's command that runs: the interpreter, and the files that get its
// standard output and error.
struct RunningTool {
    std::size_t chain = 0;
    std::size_t command = 0;
    HANDLE process = nullptr;
    HANDLE captured[2] = {INVALID_HANDLE_VALUE, INVALID_HANDLE_VALUE};
};

struct ChainsRun {
    const std::vector<ToolChain>* chains = nullptr;
    ChainProgress progress;
    std::vector<RunningTool> running;
    std::size_t next = 0;
    HANDLE job = nullptr;  // holds every tool
    bool stopping = false;
    bool killed = false;
    ULONGLONG killAt = 0;
};

// The tools the interpreters start are in the job too. Closing its last
// handle, as the end of this process does however it comes, ends them all.
HANDLE makeToolJob() {
    HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits;
    ZeroMemory(&limits, sizeof limits);
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits,
                                sizeof limits) == 0) {
        CloseHandle(job);
        return nullptr;
    }
    return job;
}

// A file for one of a tool's standard streams, gone once the last handle
// to it is closed. Pipes would need a reader each while the tool runs.
HANDLE makeCaptureFile() {
    char folder[MAX_PATH + 1];
    char path[MAX_PATH + 1];
    const DWORD length = GetTempPathA(sizeof folder, folder);
    if (length == 0 || length > MAX_PATH || GetTempFileNameA(folder, "out", 0, path) == 0) {
        return INVALID_HANDLE_VALUE;
    }
    SECURITY_ATTRIBUTES inherited;
    ZeroMemory(&inherited, sizeof inherited);
    inherited.nLength = sizeof inherited;
    inherited.bInheritHandle = TRUE;
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) DeleteFileA(path);
    return file;
}

void closeCaptures(RunningTool& tool) {
    for (HANDLE& file : tool.captured) {
        if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
        file = INVALID_HANDLE_VALUE;
    }
}

std::string capturedText(HANDLE file) {
    std::string text;
    if (SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return text;
    char piece[16384];
    DWORD got = 0;
    while (ReadFile(file, piece, sizeof piece, &got, nullptr) != 0 && got > 0) text.append(piece, got);
    return text;
}

// Started suspended, so that it is in the job before it can start its tool.
bool startChainTool(ChainsRun& run, const ToolCommand& command, RunningTool& tool,
                    std::string& complaint) {
    tool.captured[0] = makeCaptureFile();
    tool.captured[1] = makeCaptureFile();
    if (tool.captured[0] == INVALID_HANDLE_VALUE || tool.captured[1] == INVALID_HANDLE_VALUE) {
        complaint = messageAbout(command.words.empty() ? command.line : command.words[0],
                                 "its output can't be collected: no temporary file");
        closeCaptures(tool);
        return false;
    }
    InterpreterStart start;
    start.standardOutput = tool.captured[0];
    start.standardError = tool.captured[1];
    start.flags = CREATE_SUSPENDED;
    PROCESS_INFORMATION started;
    std::string interpreter;
    const bool running = startInterpreter(command.line, start, started, interpreter);
    const DWORD error = GetLastError();
    // The tools started after it must not hold its files.
    for (HANDLE file : tool.captured) SetHandleInformation(file, HANDLE_FLAG_INHERIT, 0);
    if (!running) {
        complaint = interpreterNotStartedMessage(interpreter, error);
        closeCaptures(tool);
        return false;
    }
    if (run.job != nullptr) AssignProcessToJobObject(run.job, started.hProcess);
    ResumeThread(started.hThread);
    CloseHandle(started.hThread);
    tool.process = started.hProcess;
    return true;
}

// Goes through the chain's commands from the given one on until one runs;
// a chain with none left has ended.
void goOn(ChainsRun& run, std::size_t chain, std::size_t from) {
    const auto show = [&run, chain](const std::string& text) {
        showOwnText(run.progress, chain, text);
    };
    const auto start = [&run, chain](std::size_t command, std::string& complaint) {
        RunningTool tool;
        tool.chain = chain;
        tool.command = command;
        if (!startChainTool(run, (*run.chains)[chain].commands[command].command, tool, complaint)) {
            return CommandRun::notStarted;
        }
        run.running.push_back(tool);
        return CommandRun::running;
    };
    if (stepThroughCommands((*run.chains)[chain], from, show, start)) endChain(run.progress, chain);
}

void beginChains(ChainsRun& run, std::size_t limit) {
    while (!run.stopping && run.running.size() < limit && run.next < run.chains->size()) {
        const std::size_t chain = run.next++;
        showOwnText(run.progress, chain, (*run.chains)[chain].shownFirst);
        goOn(run, chain, 0);
    }
}

void waitForTools(const ChainsRun& run) {
    std::vector<HANDLE> handles;
    // Once set, the event stays so: it wakes the wait only until the stop.
    HANDLE raised = interruptRaisedEvent();
    if (!run.stopping && raised != nullptr) handles.push_back(raised);
    for (const RunningTool& tool : run.running) handles.push_back(tool.process);
    DWORD timeout = INFINITE;
    if (run.stopping && !run.killed) {
        const ULONGLONG now = GetTickCount64();
        timeout = now < run.killAt ? static_cast<DWORD>(run.killAt - now) : 0;
    }
    WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout);
}

// The tools got Ctrl+C from the console; the chains go no further.
void stopTools(ChainsRun& run) {
    run.stopping = true;
    stopChains(run.progress);
    run.killAt = GetTickCount64() + kStopGraceMilliseconds;
}

void killLateTools(ChainsRun& run) {
    if (!run.stopping || run.killed || GetTickCount64() < run.killAt) return;
    if (run.job != nullptr) TerminateJobObject(run.job, STATUS_CONTROL_C_EXIT);
    for (const RunningTool& tool : run.running) TerminateProcess(tool.process, STATUS_CONTROL_C_EXIT);
    run.killed = true;
}

// A tool ended by Ctrl+C (its status, which cmd passes on) stops the run as
// the console's Ctrl+C does, whose handler may not have run yet.
void finishTool(ChainsRun& run, RunningTool& tool) {
    DWORD status = 0;
    if (GetExitCodeProcess(tool.process, &status) != 0 && status == STATUS_CONTROL_C_EXIT) {
        noteInterruptedCommand();
    }
    CloseHandle(tool.process);
    showToolText(run.progress, tool.chain, ConsoleStream::output, capturedText(tool.captured[0]));
    showToolText(run.progress, tool.chain, ConsoleStream::error, capturedText(tool.captured[1]));
    closeCaptures(tool);
}

void finishEndedTools(ChainsRun& run) {
    std::vector<RunningTool> ended;
    for (std::size_t i = 0; i < run.running.size();) {
        if (WaitForSingleObject(run.running[i].process, 0) == WAIT_OBJECT_0) {
            ended.push_back(run.running[i]);
            run.running.erase(run.running.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (RunningTool& tool : ended) finishTool(run, tool);
    if (interruptRequested() && !run.stopping) stopTools(run);
    for (const RunningTool& tool : ended) {
        commandFilesGone((*run.chains)[tool.chain].commands[tool.command]);
        if (!run.stopping) goOn(run, tool.chain, tool.command + 1);
    }
}

// Wine's cmd ends on Ctrl+C while its tool may go on: the job tells when
// every process of it has ended.
void waitForJob(ChainsRun& run) {
    if (run.job == nullptr) return;
    for (;;) {
        JOBOBJECT_BASIC_ACCOUNTING_INFORMATION job;
        if (QueryInformationJobObject(run.job, JobObjectBasicAccountingInformation, &job,
                                      sizeof job, nullptr) == 0 ||
            job.ActiveProcesses == 0) {
            return;
        }
        killLateTools(run);
        if (run.killed && GetTickCount64() > run.killAt + kKilledGraceMilliseconds) return;
        Sleep(20);
    }
}

}  // namespace

ChainsOutcome runToolChains(const std::vector<ToolChain>& chains, int atOnce,
                            const std::function<void(std::size_t)>& chainDone) {
    ChainsRun run;
    run.chains = &chains;
    run.progress = makeChainProgress(chains, chainDone);
    run.job = makeToolJob();
    const std::size_t limit = std::min(static_cast<std::size_t>(std::max(atOnce, 1)), kMostRunning);
    deferInterrupts(true);
    for (;;) {
        if (interruptRequested() && !run.stopping) stopTools(run);
        beginChains(run, limit);
        if (run.running.empty()) break;
        waitForTools(run);
        finishEndedTools(run);
        killLateTools(run);
    }
    // From here on the handler ends the run; one that came before it took
    // over has raised the flag, which is looked at again.
    if (!run.stopping && !interruptRequested()) deferInterrupts(false);
    const bool interrupted = run.stopping || interruptRequested();
    if (interrupted) {
        if (!run.stopping) stopTools(run);
        waitForJob(run);
    }
    if (run.job != nullptr) CloseHandle(run.job);
    return ChainsOutcome{interrupted, run.next};
}

void writeToConsole(ConsoleStream stream, const std::string& bytes) {
    if (stream == ConsoleStream::output) std::fflush(stdout);
    HANDLE console = GetStdHandle(stream == ConsoleStream::output ? STD_OUTPUT_HANDLE
                                                                  : STD_ERROR_HANDLE);
    for (std::size_t at = 0; at < bytes.size();) {
        DWORD put = 0;
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - at, 1 << 20));
        if (WriteFile(console, bytes.data() + at, piece, &put, nullptr) == 0 || put == 0) return;
        at += put;
    }
}

std::string consoleText(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}
