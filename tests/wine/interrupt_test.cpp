// Ctrl+C under Wine: SIGINT to the process group, as a terminal sends it,
// reaches every process in it as CTRL_C_EVENT.
//
// The console hands Ctrl+C to all its processes at once, and the handler of
// hzplanes.exe runs on a thread that the system starts for it. A tool that
// Ctrl+C ends may be seen ending by the main flow first; on Windows its
// status (STATUS_CONTROL_C_EXIT, which cmd passes on) tells the main flow
// to stop there. Wine's default handler ends a process with status 0, and
// Wine's cmd ends on Ctrl+C itself where Windows' cmd.exe waits for its
// tool, so under Wine that race can't be told apart from a tool's normal
// end. The fakes that wait here ignore Ctrl+C, so the handler acts while
// they still run, and the status path is tested by a fake that ends with
// that status.
#include <gtest/gtest.h>

#include "wine_harness.h"

namespace {

const std::string kInterrupted = "\r\n\r\n! Interrupted by user\r\n";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The planes side by side: the planes after the fifth finish but are not
// filed, and the fake that ignores Ctrl+C is ended when the run stops.
TEST(WineInterrupt, DuringAToolAtPlaneFiveKeepsTheFinishedPlanesLines) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.environment["HZFAKE_BLOCK_PLANE"] = "5";
    WineRun run = runInterrupted(box, {"-c", "simsun.ttf", "song"}, options,
                                 [&box] { return waitForLines(box, "cjk.map", 8); });
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(run.left, "");
    for (const char* loose : {"gbsong05.ps", "gbsong05.enc", "gbsong06.pfb", "gbsong06.afm"}) {
        EXPECT_FALSE(exists(box.dir + "/" + loose)) << loose;
    }
    EXPECT_FALSE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsong06.pfb"));
    EXPECT_TRUE(endsWith(run.err, "[1][2][3][4][5]" + kInterrupted)) << run.err;
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    std::string dvips = readFile(box.dir + "/cjk.map");
    EXPECT_EQ(countLines(dvips), 8);
    EXPECT_TRUE(endsWith(dvips, "gbsongsl04 SongPSGB04 \" .167 SlantFont \" < gbsong04.pfb\r\n"))
        << dvips;
    EXPECT_EQ(countLines(readFile(box.dir + "/pdftex/config/gbsong.map")), 8);
    EXPECT_TRUE(endsWith(readFile(box.dir + "/dvipdfm/config/gbsong.map"),
                         "gbsongsl04 none gbsong04 -s .167\r\n"));
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsong04.pfb"));
    EXPECT_FALSE(exists(box.dir + "/cid-x.map"));
}

TEST(WineInterrupt, DuringTheProbeRemovesALeftoverScratchFontMap) {
    WineSandbox box = makeWineSandbox();
    writeFile(box.dir + "/cjk.Fontmap", "/Old (old.pfb) ;\r\n");
    WineOptions options;
    options.environment["HZFAKE_PROBE_WAIT"] = "before";
    WineRun run = runInterrupted(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_EQ(run.err, "simsun.ttf\r\n" + kInterrupted);
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_FALSE(exists(box.dir + "/fonts"));
}

// One plane at a time, so that the tools run before are known.
TEST(WineInterrupt, ToolEndedByCtrlCStopsTheRunBeforeItsNextStep) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.environment["HZFAKE_CTRL_C_PLANE"] = "3";
    WineRun run = runHzplanes(box, {"-j", "1", "-c", "simsun.ttf", "song"}, options);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_TRUE(endsWith(run.err, "[1][2][3]" + kInterrupted)) << run.err;
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().tool, "ttf2pfb");
    // ftdump, the listing of the vertical forms, two planes, ttf2pfb of the third.
    EXPECT_EQ(calls.size(), 2u + 5 * 2 + 1);
    // The plane cut short leaves none of its files loose.
    EXPECT_FALSE(exists(box.dir + "/gbsong03.ps"));
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 4);
}

// Side by side: the planes filed before it keep their lines, with no gap,
// and the console text is the run's up to the first plane not filed.
TEST(WineInterrupt, ToolEndedByCtrlCSideBySideKeepsTheFiledPlanesOnly) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.environment["HZFAKE_CTRL_C_PLANE"] = "3";
    WineRun run = runHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    const std::string dvips = readFile(box.dir + "/cjk.map");
    const int filed = countLines(dvips) / 2;
    EXPECT_LE(filed, 2) << dvips;
    std::string markers;
    for (int j = 1; j <= filed + 1; ++j) markers += "[" + std::to_string(j) + "]";
    EXPECT_TRUE(endsWith(run.err, "Processing gbsong\r\n" + markers + kInterrupted)) << run.err;
    EXPECT_EQ(countLines(readFile(box.dir + "/dvipdfm/config/gbsong.map")), 2 * filed);
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    for (int plane = 1; plane <= 35; ++plane) {
        const std::string upright = std::string(plane < 10 ? "gbsong0" : "gbsong") + std::to_string(plane);
        EXPECT_FALSE(exists(box.dir + "/" + upright + ".ps")) << upright;
        EXPECT_FALSE(exists(box.dir + "/" + upright + ".pfb")) << upright;
        EXPECT_EQ(exists(box.dir + "/fonts/type1/chinese/gbsong/" + upright + ".pfb"), plane <= filed)
            << upright;
    }
}

// Not covered here: Ctrl+Break and closing the console, which Wine offers
// no way to send from outside, and a second Ctrl+C while the handler runs.

}  // namespace
