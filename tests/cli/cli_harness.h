#pragma once

#include <map>
#include <string>
#include <vector>

#include "test_files.h"

// A fresh working directory with fake tools first on PATH. The fakes log
// each call as "tool [arg] [arg]..." to tools.log and leave the files the
// real tools would leave, so a run can be checked without real fonts.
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
// Waits until the file exists (relative to the sandbox); false after 20 s.
bool waitForFile(const Sandbox& box, const std::string& path);
RunResult finishHzplanes(const Sandbox& box, int pid);
