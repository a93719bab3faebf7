// Ctrl+C reaches the run as SIGINT, also while a tool runs.
#include <gtest/gtest.h>
#include <signal.h>

#include "cli_harness.h"

namespace {

const char* const kInterrupted = "\n\n! Interrupted by user\n";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// As the terminal does: the whole process group gets the signal.
RunResult interruptWhenHung(const Sandbox& box, const std::vector<std::string>& args,
                            const RunOptions& options) {
    int pid = startHzplanes(box, args, options);
    EXPECT_TRUE(waitForFile(box, "hang.marker"));
    kill(-pid, SIGINT);
    return finishHzplanes(box, pid);
}

TEST(Interrupt, DuringAToolAtPlaneFiveKeepsTheFinishedPlanesLines) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "165";
    RunResult r = interruptWhenHung(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_TRUE(endsWith(r.err, "[1][2][3][4][5]" + std::string(kInterrupted))) << r.err;
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 8);
    EXPECT_EQ(countLines(readFile(box.dir + "/pdftex/config/gbsong.map")), 8);
    std::string dvipdfm = readFile(box.dir + "/dvipdfm/config/gbsong.map");
    EXPECT_EQ(countLines(dvipdfm), 8);
    EXPECT_TRUE(endsWith(dvipdfm, "gbsongsla4 none gbsonga4 -s .167\n"));
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsonga4.pfb"));
    EXPECT_FALSE(exists(box.dir + "/cid-x.map"));
}

// What the tools made of the plane cut short would be left loose in the
// working folder; the finished planes are in the tree.
TEST(Interrupt, RemovesTheLooseFilesOfThePlaneCutShort) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_SLANTED"] = "gbsong03";
    RunResult r = interruptWhenHung(box, {"-c", "simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 2);
    for (const char* loose : {"gbsong03.pfb", "gbsong03.afm", "gbsong03.tfm", "gbsong03.enc",
                              "gbsong03.ps", "gbsongsl03.tfm"}) {
        EXPECT_FALSE(exists(box.dir + "/" + loose)) << loose;
    }
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsong02.pfb"));
    EXPECT_TRUE(exists(box.dir + "/simsun.ttf"));
    EXPECT_TRUE(exists(box.dir + "/hzplanes.ini"));
}

TEST(Interrupt, DuringTheProbeRemovesALeftoverScratchFontMap) {
    Sandbox box = makeSandbox();
    writeFile(box.dir + "/cjk.Fontmap", "/Old (old.pfb) ;\n");
    RunOptions options;
    options.environment["FAKE_HANG_PROBE"] = "1";
    RunResult r = interruptWhenHung(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "simsun.ttf\n" + std::string(kInterrupted));
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_FALSE(exists(box.dir + "/fonts"));
}

TEST(Interrupt, SignalToTheRunAloneEndsItWhileTheToolIsStillRunning) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "3";
    int pid = startHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    ASSERT_TRUE(waitForFile(box, "hang.marker"));
    kill(pid, SIGINT);
    RunResult r = finishHzplanes(box, pid);
    kill(-pid, SIGTERM);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_TRUE(endsWith(r.err, kInterrupted));
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 4);
}

TEST(Interrupt, OtherSignalsLeaveTheScratchFontMap) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "2";
    int pid = startHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    ASSERT_TRUE(waitForFile(box, "hang.marker"));
    kill(-pid, SIGQUIT);
    RunResult r = finishHzplanes(box, pid);
    EXPECT_EQ(r.exitStatus, 128 + SIGQUIT);
    EXPECT_TRUE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_EQ(r.err.find("Interrupted"), std::string::npos);
}

}  // namespace
