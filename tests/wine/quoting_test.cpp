// Values substituted into command lines stay one argument each through
// cmd.exe, and none of their characters takes effect there.
//
// Windows file names can't hold '"', '<', '>' or '|'. Font paths with them
// pass the existence check through a component that ".." takes away again
// (Windows shortens "a<b\..\simsun.ttf" by name alone), so the tools still
// receive the whole text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "wine_harness.h"

namespace {

struct QuotingCase {
    const char* what;
    std::string fontPath;
    std::string makeFile;  // relative to the working directory; may be empty
};

const char* const kInjected = "injected.txt";

WineOptions withDefinedVariable() {
    WineOptions options;
    options.environment["HZPLANES_DEFINED"] = "expanded";
    return options;
}

TEST(WineQuoting, FontPathReachesFtdumpAsExactlyOneArgument) {
    const std::vector<QuotingCase> cases = {
        {"blank", "my fonts\\simsun.ttf", "my fonts/simsun.ttf"},
        {"blank and trailing backslash (a directory)", "my fonts\\", "my fonts/simsun.ttf"},
        {"cmd characters allowed in file names", "a&b (c)!^%x;y,z=w.ttf", "a&b (c)!^%x;y,z=w.ttf"},
        {"undefined %variable%", "%HZPLANES_UNDEFINED%.ttf", "%HZPLANES_UNDEFINED%.ttf"},
        {"defined !variable! (no delayed expansion)", "!HZPLANES_DEFINED!.ttf",
         "!HZPLANES_DEFINED!.ttf"},
        {"quote", "q\"x\\..\\simsun.ttf", ""},
        {"backslashes before a quote", "x\\\\\"y\\..\\..\\simsun.ttf", ""},
        {"redirections and pipe", "a<b>injected.txt|echo x\\..\\simsun.ttf", ""},
        {"command separator", "x&echo injected>injected.txt&\\..\\simsun.ttf", ""},
        {"quotes closing early", "x\" & echo injected > injected.txt & \"\\..\\simsun.ttf", ""},
        {"caret before the closing quote", "x^\\..\\simsun.ttf", ""},
    };
    for (const QuotingCase& c : cases) {
        SCOPED_TRACE(c.what);
        WineSandbox box = makeWineSandbox();
        if (!c.makeFile.empty()) {
            std::filesystem::create_directories(
                std::filesystem::path(box.dir + "/" + c.makeFile).parent_path());
            writeFile(box.dir + "/" + c.makeFile, "not really a font\n");
        }
        WineRun run = runHzplanes(box, {"-f", c.fontPath, "song"}, withDefinedVariable());
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_EQ(run.err.rfind(c.fontPath + "\r\n", 0), 0u) << run.err;
        std::vector<ToolCall> calls = toolCalls(box);
        ASSERT_EQ(calls.size(), 1u) << run.err;
        EXPECT_EQ(calls[0].tool, "ftdump");
        EXPECT_EQ(calls[0].arguments, std::vector<std::string>{c.fontPath}) << calls[0].raw;
        EXPECT_FALSE(exists(box.dir + "/" + kInjected));
    }
}

TEST(WineQuoting, PlainFontPathStandsInTheCommandLineAsTyped) {
    WineSandbox box = makeWineSandbox();
    const std::string path = windowsPath(box.dir) + "\\simsun.ttf";
    WineRun run = runHzplanes(box, {"-f", path, "song"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].raw, "ftdump " + path);
}

// Windows' cmd.exe leaves "^%NAME^%" literal in a /c line whether NAME is
// defined or not. Wine's cmd expands a defined NAME all the same; the test
// says so by skipping, and fails on any third outcome.
TEST(WineQuoting, DefinedPercentVariableStaysLiteral) {
    WineSandbox box = makeWineSandbox();
    const std::string path = "%HZPLANES_DEFINED%\\..\\simsun.ttf";
    WineRun run = runHzplanes(box, {"-f", path, "song"}, withDefinedVariable());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].arguments.size(), 1u) << calls[0].raw;
    if (calls[0].arguments[0] == "expanded\\..\\simsun.ttf") {
        GTEST_SKIP() << "known Wine difference: Wine's cmd expands a defined %VAR% even when "
                        "its percent signs are escaped";
    }
    EXPECT_EQ(calls[0].arguments[0], path);
}

// In GBK (code page 936) the second byte of U+4E85 is '|', of U+4E5B '^'
// and of U+4E57 a backslash. Wine takes its ANSI code page from the
// locale's name and reads the arguments in the locale's charset, so the run
// needs a zh_CN.UTF-8 locale; one is compiled into the sandbox for it.
TEST(WineQuoting, DoubleByteCharactersStayWholeInTheAnsiCodePage) {
    WineSandbox box = makeWineSandbox();
    const std::string locales = box.root + "/locale";
    std::filesystem::create_directories(locales);
    // localedef's status counts warnings too; the compiled files decide.
    const std::string compile =
        "localedef -i zh_CN -f UTF-8 '" + locales + "/zh_CN.UTF-8' >/dev/null 2>&1";
    int ignored = std::system(compile.c_str());
    (void)ignored;
    if (!exists(locales + "/zh_CN.UTF-8/LC_CTYPE")) {
        GTEST_SKIP() << "localedef can't make zh_CN.UTF-8 here (Debian package locales)";
    }
    const std::string directory = "dir \u4e85\u4e5b";
    std::filesystem::create_directories(box.dir + "/" + directory);
    writeFile(box.dir + "/" + directory + "/font \u4e57", "not really a font\n");
    WineOptions options;
    options.environment["LOCPATH"] = locales;
    options.environment["LC_ALL"] = "zh_CN.UTF-8";
    WineRun run = runHzplanes(box, {"-f", directory + "\\font \u4e57", "song"}, options);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u) << run.err;
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"dir \x81\x7c\x81\x5e\\font \x81\x5c"})
        << calls[0].raw;
}

TEST(WineQuoting, SpecialFontPathAndFaceKeyThroughTheWholePipeline) {
    const std::string key = "s&o(n)g!^%x";
    WineSandbox box = makeWineSandbox(key + " songsl SongPS 77\n");
    std::filesystem::create_directories(box.dir + "/my fonts");
    const std::string fontFile = "a&b (c)!^%x.ttf";
    writeFile(box.dir + "/my fonts/" + fontFile, "not really a font\n");
    const std::string fontPath = "my fonts\\" + fontFile;
    // One plane at a time: the calls are read in the order of the planes.
    WineRun run = runHzplanes(box, {"-j", "1", "-c", fontPath, key});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::string family = "gb" + key;
    int planes = 0;
    for (const ToolCall& call : toolCalls(box)) {
        if (call.tool == "ttf2pfb" && call.arguments.front() == "-list-vertical") {
            EXPECT_EQ(call.arguments.back(), fontPath);
        } else if (call.tool == "ttf2pfb") {
            ++planes;
            ASSERT_EQ(call.arguments.size(), 17u) << call.raw;
            EXPECT_EQ(call.arguments[14], fontPath);
            std::string suffix = (planes < 10 ? "0" : "") + std::to_string(planes);
            EXPECT_EQ(call.arguments[16], family + suffix + ".ps");
        } else if (call.tool == "t1asm") {
            ASSERT_EQ(call.arguments.size(), 2u) << call.raw;
        } else if (call.tool == "ftdump") {
            EXPECT_EQ(call.arguments, std::vector<std::string>{fontPath});
        }
    }
    EXPECT_EQ(planes, 35);
    // t1asm's output reached the file that the redirection names.
    const std::string pfb = "fonts/type1/chinese/" + family + "/" + family + "35.pfb";
    EXPECT_FALSE(readFile(box.dir + "/" + pfb).empty()) << pfb;
    EXPECT_FALSE(exists(box.dir + "/" + family + "35.pfb"));
    EXPECT_FALSE(exists(box.dir + "/" + family + "35.ps"));
    std::string pdftex = readFile(box.dir + "/pdftex/config/" + family + ".map");
    EXPECT_EQ(pdftex.rfind(family + "01 <" + family + "01.enc <" + fontFile + "\r\n", 0), 0u)
        << pdftex;
}

}  // namespace
