#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "test_files.h"

// A fresh working directory for one Wine run of hzplanes.exe (or of
// shell_check.exe), with the fake tools (fake_tool.cpp) on the Windows
// command search path. Each fake appends its call to "tools.log" there.
struct WineSandbox {
    std::string root;  // holds dir, the captured streams and a snapshot
    std::string dir;   // the working directory of the run
};

struct WineRun {
    int exitStatus = -1;  // as Wine's launcher ends: the exit code's low 8 bits
    std::string out;
    std::string err;
    std::string left;  // see runInterrupted
};

struct WineOptions {
    std::map<std::string, std::string> environment;  // added for the run
    std::string searchPath;                          // Windows path list; empty: the fakes
    std::string program;  // the hzplanes.exe that runHzplanes starts; empty: the one built
};

struct ToolCall {
    std::string tool;
    std::string raw;  // the command line as the tool received it
    std::vector<std::string> arguments;
    std::string folder;  // its working folder, a Windows path
};

WineSandbox makeWineSandbox(const std::string& faceDefinitions = "song songsl SongPS 77\n");

// Run to the end; a start that Wine itself botches is retried once.
WineRun runHzplanes(const WineSandbox& box, const std::vector<std::string>& arguments,
                    const WineOptions& options = {});
WineRun runShellCheck(const WineSandbox& box, const std::vector<std::string>& arguments,
                      const WineOptions& options = {});
WineRun runHzplanesInstall(const WineSandbox& box, const std::vector<std::string>& arguments,
                           const WineOptions& options = {});

// Starts hzplanes.exe in a session of its own, as a terminal would run it,
// waits until a fake has created "blocking" and ready() holds (false after
// 20 s), sends SIGINT to the whole process group (Wine turns it into
// CTRL_C_EVENT) and collects the run. WineRun::left then names the
// processes of the group still running after hzplanes.exe, a line each.
WineRun runInterrupted(const WineSandbox& box, const std::vector<std::string>& arguments,
                       const WineOptions& options = {},
                       const std::function<bool()>& ready = {});
// The same for hzplanes-install.exe.
WineRun runHzplanesInstallInterrupted(const WineSandbox& box,
                                      const std::vector<std::string>& arguments,
                                      const WineOptions& options = {});

// Like runHzplanes, but calls whileGroupLives after hzplanes.exe has ended
// and before whatever it left running is killed.
WineRun runThenInspect(const WineSandbox& box, const std::vector<std::string>& arguments,
                       const WineOptions& options, const std::function<void()>& whileGroupLives);

std::vector<ToolCall> toolCalls(const WineSandbox& box);

// Waits until the file of the working directory holds a line count of
// lines; false after 20 s.
bool waitForLines(const WineSandbox& box, const std::string& name, int lines);

// The Windows name (drive Z:) of a path of this machine.
std::string windowsPath(const std::string& path);
// The path of this machine of a Windows path on drive C: (the prefix's) or Z:.
std::string hostPath(const std::string& windowsPath);
std::string fakeToolsDirectory();

// The text as a Windows text-mode stream writes it: every "\n" as CR LF.
std::string crlf(const std::string& text);
