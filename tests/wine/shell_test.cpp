// The interpreter services on their own, through shell_check.exe: which
// interpreter is started, how, and when opening a command's output fails.
#include <gtest/gtest.h>

#include "wine_harness.h"

namespace {

TEST(WineShell, ComspecNamesTheInterpreterWhichGetsSlashCAndTheLine) {
    WineSandbox box = makeWineSandbox();
    const std::string interpreter = windowsPath(fakeToolsDirectory()) + "\\interp.exe";
    WineRun run =
        runShellCheck(box, {"--comspec", interpreter, "run", "ftdump ^\"a b^\" > out.txt"});
    EXPECT_EQ(run.out, "status 0\r\n") << run.err;
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tool, "interp");
    EXPECT_EQ(calls[0].raw, "\"" + interpreter + "\" /c ftdump ^\"a b^\" > out.txt");
}

TEST(WineShell, UnusableComspecFallsBackToCmdOnTheSearchPath) {
    struct Case {
        const char* what;
        std::vector<std::string> comspec;
    };
    // A COMSPEC that names a directory is left out: Windows refuses it with
    // ERROR_ACCESS_DENIED, Wine with ERROR_INVALID_HANDLE, which is no sign
    // of an unusable program.
    const std::vector<Case> cases = {
        {"unset", {"--no-comspec"}},
        {"missing program", {"--comspec", "Z:\\no\\such\\cmd.exe"}},
        {"not a program", {"--comspec", "hzplanes.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WineSandbox box = makeWineSandbox();
        std::vector<std::string> arguments = c.comspec;
        arguments.insert(arguments.end(), {"run", "afm2tfm x"});
        WineRun run = runShellCheck(box, arguments);
        EXPECT_EQ(run.out, "status 0\r\n") << run.err;
        std::vector<ToolCall> calls = toolCalls(box);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"x"});
    }
}

// cmd takes the first and the last quote off a /c line that begins with a
// quote; the line must arrive whole all the same.
TEST(WineShell, LineThatBeginsWithAQuoteArrivesWhole) {
    WineSandbox box = makeWineSandbox();
    WineRun run = runShellCheck(box, {"run", "\"afm2tfm\" \"a b\" \"c\""});
    EXPECT_EQ(run.out, "status 0\r\n") << run.err;
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u) << run.err;
    EXPECT_EQ(calls[0].arguments, (std::vector<std::string>{"a b", "c"}));
}

TEST(WineShell, CommandOutputFailsOnlyWithoutAnInterpreter) {
    WineSandbox box = makeWineSandbox();
    WineRun read = runShellCheck(box, {"read", "ftdump x"});
    EXPECT_EQ(read.out, "  3: platform 3, Windows Unicode\r\nopened\r\n");
    WineRun missingTool = runShellCheck(box, {"read", "nosuchtool x"});
    EXPECT_EQ(missingTool.out, "opened\r\n");
    WineRun noInterpreter =
        runShellCheck(box, {"--no-comspec", "--path", "Z:\\no\\such\\dir", "read", "ftdump x"});
    EXPECT_EQ(noInterpreter.out, "failed\r\n");
}

}  // namespace
