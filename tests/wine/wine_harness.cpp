#include "wine_harness.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Wine now and then fails to start a process with the first message, or one
// of its host-side loaders trips over its own exit with the second (seen
// under heavy load); the run then proves nothing about the program, so it
// is repeated once.
const char* const kWineStartFailures[] = {
    "failed to map the shared user data",
    "Inconsistency detected by ld.so",
};

// A guard against a run that hangs; ctest's own timeout is longer.
constexpr auto kRunLimit = std::chrono::seconds(400);

bool isWineStartFailure(const WineRun& run) {
    for (const char* failure : kWineStartFailures) {
        if (run.err.find(failure) != std::string::npos ||
            run.out.find(failure) != std::string::npos) {
            return true;
        }
    }
    return false;
}

bool isWineVariable(const std::string& entry) {
    for (const char* name : {"WINE", "DISPLAY=", "WAYLAND_DISPLAY=", "HZFAKE_", "COMSPEC="}) {
        if (entry.rfind(name, 0) == 0) return true;
    }
    return false;
}

bool isSetByOptions(const std::string& entry, const WineOptions& options) {
    std::string name = entry.substr(0, entry.find('='));
    return options.environment.count(name) != 0;
}

std::vector<std::string> runEnvironment(const WineOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (!isWineVariable(*e) && !isSetByOptions(*e, options)) env.push_back(*e);
    }
    env.push_back("WINEPREFIX=" HZPLANES_WINEPREFIX);
    env.push_back("WINEDEBUG=-all");
    // Wine puts WINEPATH in front of the PATH of its own registry.
    std::string searchPath =
        options.searchPath.empty() ? windowsPath(fakeToolsDirectory()) : options.searchPath;
    env.push_back("WINEPATH=" + searchPath);
    for (const auto& [key, value] : options.environment) env.push_back(key + "=" + value);
    return env;
}

int startWine(const WineSandbox& box, const std::string& program,
              const std::vector<std::string>& arguments, const WineOptions& options) {
    std::vector<std::string> env = runEnvironment(options);
    std::vector<std::string> argv = {HZPLANES_WINE, program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const std::string out = box.root + "/stdout";
    const std::string err = box.root + "/stderr";
    pid_t pid = fork();
    if (pid == 0) {
        // A session of its own: the group can be signalled as a whole, as a
        // terminal does on Ctrl+C, and killed with whatever it left running.
        setsid();
        if (chdir(box.dir.c_str()) != 0) _exit(120);
        if (!freopen("/dev/null", "r", stdin) || !freopen(out.c_str(), "w", stdout) ||
            !freopen(err.c_str(), "w", stderr)) {
            _exit(121);
        }
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        execve(HZPLANES_WINE, cargv.data(), cenv.data());
        _exit(127);
    }
    return pid;
}

// Waits for the launcher (not for what it left running).
WineRun finishWine(const WineSandbox& box, int pid) {
    WineRun run;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    bool ended = false;
    while (!ended) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        ended = done == pid;
        if (!ended && std::chrono::steady_clock::now() > deadline) {
            kill(-pid, SIGKILL);
            waitpid(pid, &status, 0);
            run.err = "[harness: run killed after 400 s]\n";
            ended = true;
        } else if (!ended) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(box.root + "/stdout");
    run.err = readFile(box.root + "/stderr") + run.err;
    return run;
}

void endGroup(int pid) { kill(-pid, SIGKILL); }

bool waitForFileWhileRunning(const WineSandbox& box, const std::string& name, int pid) {
    auto deadline = std::chrono::steady_clock::now() + kRunLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (exists(box.dir + "/" + name)) return true;
        // Looks without reaping: finishWine still collects the status.
        siginfo_t info{};
        if (waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The working directory is put back as it was before a botched attempt.
WineRun withOneRetry(const WineSandbox& box, const std::function<WineRun()>& attempt) {
    const fs::path snapshot = box.root + "/snapshot";
    fs::remove_all(snapshot);
    fs::copy(box.dir, snapshot, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    WineRun run = attempt();
    if (!isWineStartFailure(run)) return run;
    fs::remove_all(box.dir);
    fs::copy(snapshot, box.dir, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    return attempt();
}

// Starts the program in a session of its own, waits until a fake has
// created "blocking" and ready() holds, sends SIGINT to the whole process
// group and collects the run.
WineRun runProgramInterrupted(const WineSandbox& box, const std::string& program,
                              const std::vector<std::string>& arguments,
                              const WineOptions& options, const std::function<bool()>& ready) {
    return withOneRetry(box, [&] {
        int pid = startWine(box, program, arguments, options);
        bool blocked = waitForFileWhileRunning(box, "blocking", pid) && (!ready || ready());
        if (blocked) kill(-pid, SIGINT);
        WineRun run = finishWine(box, pid);
        run.left = processesLeftInGroup(pid);
        endGroup(pid);
        if (!blocked) run.err += "[harness: no fake tool reached its blocking point]\n";
        return run;
    });
}

}  // namespace

WineSandbox makeWineSandbox(const std::string& faceDefinitions) {
    WineSandbox box;
    box.root = makeTemporaryFolder("/tmp/hzplanes-wine");
    box.dir = box.root + "/work";
    mkdir(box.dir.c_str(), 0755);
    removeAtExit(box.root);
    if (!faceDefinitions.empty()) writeFile(box.dir + "/hzplanes.ini", faceDefinitions);
    writeFile(box.dir + "/simsun.ttf", "not really a font\n");
    return box;
}

WineRun runHzplanes(const WineSandbox& box, const std::vector<std::string>& arguments,
                    const WineOptions& options) {
    return runThenInspect(box, arguments, options, [] {});
}

WineRun runThenInspect(const WineSandbox& box, const std::vector<std::string>& arguments,
                       const WineOptions& options, const std::function<void()>& whileGroupLives) {
    return withOneRetry(box, [&] {
        const std::string program =
            options.program.empty() ? std::string(HZPLANES_WIN32_EXE) : options.program;
        int pid = startWine(box, program, arguments, options);
        WineRun run = finishWine(box, pid);
        whileGroupLives();
        endGroup(pid);
        return run;
    });
}

WineRun runShellCheck(const WineSandbox& box, const std::vector<std::string>& arguments,
                      const WineOptions& options) {
    return withOneRetry(box, [&] {
        int pid = startWine(box, HZPLANES_SHELL_CHECK, arguments, options);
        WineRun run = finishWine(box, pid);
        endGroup(pid);
        return run;
    });
}

WineRun runHzplanesInstall(const WineSandbox& box, const std::vector<std::string>& arguments,
                           const WineOptions& options) {
    return withOneRetry(box, [&] {
        int pid = startWine(box, HZPLANES_WIN32_INSTALL_EXE, arguments, options);
        WineRun run = finishWine(box, pid);
        endGroup(pid);
        return run;
    });
}

WineRun runInterrupted(const WineSandbox& box, const std::vector<std::string>& arguments,
                       const WineOptions& options, const std::function<bool()>& ready) {
    return runProgramInterrupted(box, HZPLANES_WIN32_EXE, arguments, options, ready);
}

bool waitForLines(const WineSandbox& box, const std::string& name, int lines) {
    for (int i = 0; i < 2000; ++i) {
        if (exists(box.dir + "/" + name) && countLines(readFile(box.dir + "/" + name)) == lines) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

WineRun runHzplanesInstallInterrupted(const WineSandbox& box,
                                      const std::vector<std::string>& arguments,
                                      const WineOptions& options) {
    return runProgramInterrupted(box, HZPLANES_WIN32_INSTALL_EXE, arguments, options, {});
}

std::vector<ToolCall> toolCalls(const WineSandbox& box) {
    std::vector<ToolCall> calls;
    std::istringstream log(readFile(box.dir + "/tools.log"));
    std::string line;
    while (std::getline(log, line)) {
        if (line.rfind("tool ", 0) == 0) {
            calls.push_back(ToolCall{line.substr(5), "", {}, ""});
        } else if (calls.empty()) {
            continue;
        } else if (line.rfind("raw ", 0) == 0) {
            calls.back().raw = line.substr(4);
        } else if (line.rfind("arg ", 0) == 0) {
            calls.back().arguments.push_back(line.substr(4));
        } else if (line.rfind("cwd ", 0) == 0) {
            calls.back().folder = line.substr(4);
        }
    }
    return calls;
}

std::string windowsPath(const std::string& path) {
    std::string windows = "Z:" + path;
    for (char& c : windows) {
        if (c == '/') c = '\\';
    }
    return windows;
}

std::string hostPath(const std::string& windowsPath) {
    if (windowsPath.size() < 2 || windowsPath[1] != ':') return windowsPath;
    std::string host = windowsPath.substr(2);
    for (char& c : host) {
        if (c == '\\') c = '/';
    }
    const char drive = windowsPath[0];
    return drive == 'C' || drive == 'c' ? HZPLANES_WINEPREFIX "/drive_c" + host : host;
}

std::string fakeToolsDirectory() { return HZPLANES_WINE_TOOLS; }

std::string crlf(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n') converted += '\r';
        converted += c;
    }
    return converted;
}
