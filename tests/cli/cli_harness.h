#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_files.h"

// A fresh working directory with fake tools first on PATH. The fakes log
// each call as "tool [arg] [arg]..." to tools.log and leave the files the
// real tools would leave, so a run can be checked without real fonts. With
// FAKE_DELAY each takes that many seconds; with FAKE_SAY each tool of a
// plane writes a line to standard output and one to standard error.
struct Sandbox {
    std::string dir;
    std::string binDir;
};

struct RunResult {
    int exitStatus = -1;  // exit code, or 128 + signal number
    std::string out;
    std::string err;
};

struct RunOptions {
    std::map<std::string, std::string> environment;  // added to the fakes' controls
    bool withFtdump = true;
    std::string path;    // PATH of the run; empty: the fakes, then /usr/bin:/bin
    long fileLimit = 0;  // RLIMIT_NOFILE for the run, 0: unchanged
    // RLIMIT_FSIZE for the run, 0: unchanged. With SIGXFSZ ignored, a write
    // that would make any file longer fails with EFBIG, as on a full disk.
    long fileSizeLimit = 0;
    std::string program;  // the hzplanes binary to run; empty: the one built
};

Sandbox makeSandbox(const std::string& faceDefinitions = "song songsl SongPS 77\n");
RunResult runHzplanes(const Sandbox& box, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// Starts the run in a process group of its own and returns its pid.
int startHzplanes(const Sandbox& box, const std::vector<std::string>& arguments,
                  const RunOptions& options = {});
// The lines of the text that hold the piece, in their order: the calls of
// one plane's tools in a log that planes running side by side share.
std::string linesWith(const std::string& text, const std::string& piece);

// Waits until the file exists (relative to the sandbox); false after 20 s.
bool waitForFile(const Sandbox& box, const std::string& path);
// Waits until the file (relative to the sandbox) holds the content, or
// until its content passes the check; false after 20 s.
bool waitForContent(const Sandbox& box, const std::string& path, const std::string& content,
                    const std::function<bool(const std::string&)>& check = {});
RunResult finishHzplanes(const Sandbox& box, int pid);

// Every file and folder under dir by its path below it, with its content.
std::map<std::string, std::string> filesOf(const std::string& dir);
