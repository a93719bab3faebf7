#include "cli_harness.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

// Shared by the fakes: log the call with every argument in brackets, in
// one write, so that the lines of fakes running side by side stay whole;
// then take FAKE_DELAY seconds, when told to, as a real tool takes a while.
const char* const kLogCall =
    R"(log() { line=$1; shift; for a in "$@"; do line="$line [$a]"; done; printf '%s\n' "$line" >> "$HZ_SANDBOX/tools.log"; [ -z "$FAKE_DELAY" ] || sleep "$FAKE_DELAY"; }
say() { [ -z "$FAKE_SAY" ] || { printf '%s on standard output\n' "$1"; printf '%s on standard error\n' "$1" >&2; }; }
)";

const char* const kFtdump = R"(log ftdump "$@"
if [ -n "$FAKE_HANG_PROBE" ]; then : > "$HZ_SANDBOX/hang.marker"; exec sleep 30; fi
printf '%s' "${FAKE_REPORT-Windows GB2312
}"
# Told to linger: stays alive after its report until released (at most
# 20 s), then leaves a mark that it has ended.
if [ -n "$FAKE_LINGER" ]; then
    echo $$ > "$HZ_SANDBOX/ftdump.pid"
    n=0
    while [ ! -e "$HZ_SANDBOX/release" ] && [ $n -lt 200 ]; do sleep 0.1; n=$((n + 1)); done
    : > "$HZ_SANDBOX/ftdump.gone"
fi
)";

// Leaves OUT.ps and OUT.enc unless told to fail at this plane.
const char* const kTtf2pfb = R"sh(log ttf2pfb "$@"
# The blocks a font fills, as told (default: a single font's three blocks,
# one above the BMP).
if [ "$1" = -list-blocks ]; then
    printf '%s' "${FAKE_BLOCKS-face 0
00
4e
020b
}"
    exit "${FAKE_LIST_STATUS:-0}"
fi
# The vertical forms, as told (default: the em box and no form, so that
# the run makes no vertical subfont).
if [ "$1" = -list-vertical ]; then
    printf '%s' "${FAKE_VERTICAL-face 0
embox 880 -120
}"
    exit "${FAKE_VERTICAL_STATUS:-0}"
fi
plane=; out=
while [ $# -gt 0 ]; do case "$1" in -plane) plane=$2; shift;; -vertical) plane=v;; -o) out=$2; shift;; esac; shift; done
# Held up at this plane until a SIGINT, which it notes.
if [ "$plane" = "$FAKE_HANG_PLANE" ]; then
    trap 'kill $! 2>/dev/null; : > "$HZ_SANDBOX/hang.interrupted"; exit 130' INT
    : > "$HZ_SANDBOX/hang.marker"; sleep 30 & wait; exit 0
fi
say "ttf2pfb $plane"
# At this plane: release a lingering ftdump and wait until it has ended
# (gone, or a zombie waiting to be reaped).
if [ "$plane" = "$FAKE_RELEASE_PLANE" ]; then
    : > "$HZ_SANDBOX/release"
    p=$(cat "$HZ_SANDBOX/ftdump.pid")
    while [ -e /proc/$p ] && [ "$(cut -d' ' -f3 /proc/$p/stat 2>/dev/null)" != Z ]; do sleep 0.05; done
fi
# At this plane: list the zombies of the run's process group.
if [ "$plane" = "$FAKE_ZOMBIE_PLANE" ]; then
    group=$(cut -d' ' -f5 /proc/$$/stat)
    for s in /proc/[0-9]*/stat; do
        read -r pid comm state ppid pgrp rest < "$s" 2>/dev/null || continue
        [ "$pgrp" = "$group" ] && [ "$state" = Z ] && echo "$pid $comm" >> "$HZ_SANDBOX/zombies.txt"
    done
    : > "$HZ_SANDBOX/zombies.checked"
fi
[ "$plane" = "$FAKE_FAIL_PLANE" ] && exit 1
printf 'font %s\n' "$plane" > "$out"
printf '/enc [ ] def\n' > "${out%.ps}.enc"
)sh";

const char* const kT1asm = R"(log t1asm "$@"
say "t1asm $2"
cat "$2"
)";

const char* const kType1afm = R"(log type1afm "$@"
say "type1afm $1"
[ -s "$1" ] && printf 'StartFontMetrics 2.0\n' > "${1%.pfb}.afm"
exit 0
)";

const char* const kAfm2tfm = R"(log afm2tfm "$@"
say "afm2tfm $*"
[ -s "$1" ] || exit 1
# Told to hang at the slanted metrics of one subfont (the .afm's name):
# the plane's other files are made by then.
if [ "$2" = "-s" ] && [ "${1%.afm}" = "$FAKE_HANG_SLANTED" ]; then
    : > "$HZ_SANDBOX/hang.marker"; exec sleep 30
fi
if [ "$2" = "-s" ]; then printf 'slanted\n' > "$4"; else printf 'tfm\n' > "${1%.afm}.tfm"; fi
)";

void writeTool(const Sandbox& box, const std::string& name, const char* body) {
    std::string path = box.binDir + "/" + name;
    writeFile(path, std::string("#!/bin/sh\n") + kLogCall + body);
    chmod(path.c_str(), 0755);
}

std::vector<std::string> childEnvironment(const Sandbox& box, const RunOptions& options) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        std::string entry = *e;
        if (entry.rfind("PATH=", 0) != 0 && entry.rfind("FAKE_", 0) != 0) env.push_back(entry);
    }
    std::string toolDir = options.withFtdump ? box.binDir : box.binDir + "-noftdump";
    env.push_back("PATH=" + (options.path.empty() ? toolDir + ":/usr/bin:/bin" : options.path));
    env.push_back("HZ_SANDBOX=" + box.dir);
    for (const auto& [key, value] : options.environment) env.push_back(key + "=" + value);
    return env;
}

// The variant of the tool folder without ftdump, for the missing-tool case.
void makeToolDirWithoutFtdump(const Sandbox& box) {
    std::string dir = box.binDir + "-noftdump";
    mkdir(dir.c_str(), 0755);
    for (const char* tool : {"ttf2pfb", "t1asm", "type1afm", "afm2tfm"}) {
        std::string target = box.binDir + "/" + tool;
        std::string link = dir + "/" + tool;
        int ignored = symlink(target.c_str(), link.c_str());
        (void)ignored;
    }
}

}  // namespace

Sandbox makeSandbox(const std::string& faceDefinitions) {
    Sandbox box;
    box.dir = makeTemporaryFolder("/tmp/hzplanes-cli");
    box.binDir = box.dir + "-bin";
    mkdir(box.binDir.c_str(), 0755);
    for (const std::string& folder : {box.dir, box.binDir, box.binDir + "-noftdump"}) {
        removeAtExit(folder);
    }
    writeTool(box, "ftdump", kFtdump);
    writeTool(box, "ttf2pfb", kTtf2pfb);
    writeTool(box, "t1asm", kT1asm);
    writeTool(box, "type1afm", kType1afm);
    writeTool(box, "afm2tfm", kAfm2tfm);
    makeToolDirWithoutFtdump(box);
    if (!faceDefinitions.empty()) writeFile(box.dir + "/hzplanes.ini", faceDefinitions);
    writeFile(box.dir + "/simsun.ttf", "not really a font\n");
    return box;
}

int startHzplanes(const Sandbox& box, const std::vector<std::string>& arguments,
                  const RunOptions& options) {
    std::vector<std::string> env = childEnvironment(box, options);
    std::vector<std::string> argv = arguments;
    const std::string program = options.program.empty() ? HZPLANES_BINARY : options.program;
    argv.insert(argv.begin(), program);
    pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(box.dir.c_str()) != 0) _exit(120);
        if (!freopen("stdout.txt", "w", stdout) || !freopen("stderr.txt", "w", stderr)) _exit(121);
        // Whatever the test runner left open must not count against the limit.
        for (int fd = 3; fd < 1024; ++fd) close(fd);
        if (options.fileLimit > 0) {
            rlimit limit{static_cast<rlim_t>(options.fileLimit),
                         static_cast<rlim_t>(options.fileLimit)};
            setrlimit(RLIMIT_NOFILE, &limit);
        }
        if (options.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                         static_cast<rlim_t>(options.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) cargv.push_back(a.data());
        cargv.push_back(nullptr);
        for (std::string& e : env) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        execve(program.c_str(), cargv.data(), cenv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    return pid;
}

RunResult finishHzplanes(const Sandbox& box, int pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    RunResult result;
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = readFile(box.dir + "/stdout.txt");
    result.err = readFile(box.dir + "/stderr.txt");
    unlink((box.dir + "/stdout.txt").c_str());
    unlink((box.dir + "/stderr.txt").c_str());
    return result;
}

RunResult runHzplanes(const Sandbox& box, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
    return finishHzplanes(box, startHzplanes(box, arguments, options));
}

std::string linesWith(const std::string& text, const std::string& piece) {
    std::string found;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find(piece) != std::string::npos) found += line;
        at = end;
    }
    return found;
}

bool waitForFile(const Sandbox& box, const std::string& path) {
    for (int i = 0; i < 2000; ++i) {
        if (exists(box.dir + "/" + path)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::map<std::string, std::string> filesOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string().substr(dir.size() + 1);
        files[path] = entry.is_regular_file() ? readFile(entry.path().string()) : "(folder)";
    }
    return files;
}

bool waitForContent(const Sandbox& box, const std::string& path, const std::string& content,
                    const std::function<bool(const std::string&)>& check) {
    for (int i = 0; i < 2000; ++i) {
        const std::string file = box.dir + "/" + path;
        if (exists(file)) {
            const std::string now = readFile(file);
            if (check ? check(now) : now == content) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
