// Drives the Win32 command interpreter services directly, for the cases the
// program's own command lines can't reach: another COMSPEC, no usable
// interpreter, a line that begins with a quote.
//
//   shell_check [--comspec VALUE | --no-comspec] [--path VALUE] run LINE
//   shell_check [...] read LINE
//
// "run" prints "status N"; "read" copies the command's output, then prints
// "opened" or "failed".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/shell.h"

int main(int argc, char** argv) {
    int i = 1;
    for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; ++i) {
        if (std::strcmp(argv[i], "--no-comspec") == 0) {
            SetEnvironmentVariableA("COMSPEC", nullptr);
        } else if (std::strcmp(argv[i], "--comspec") == 0) {
            SetEnvironmentVariableA("COMSPEC", argv[++i]);
        } else if (std::strcmp(argv[i], "--path") == 0) {
            SetEnvironmentVariableA("PATH", argv[++i]);
        }
    }
    if (i + 2 != argc) {
        std::fputs("usage: shell_check [options] run|read LINE\n", stderr);
        return 64;
    }
    const std::string mode = argv[i];
    // On Windows a command is its line: the interpreter gets it as it is.
    ToolCommand command;
    command.line = argv[i + 1];
    if (mode == "run") {
        std::printf("status %d\n", runShellCommand(command));
        return 0;
    }
    CommandOutput output;
    if (!openCommandOutput(command, output)) {
        std::puts("failed");
        return 0;
    }
    char piece[128];
    while (std::fgets(piece, sizeof piece, output.stream) != nullptr) std::fputs(piece, stdout);
    closeCommandOutput(output);
    std::puts("opened");
    return 0;
}
