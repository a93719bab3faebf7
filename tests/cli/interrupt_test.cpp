// Ctrl+C reaches the run as SIGINT, also while the planes' tools run side
// by side: the run waits for every tool, keeps the map lines of the planes
// filed before it with no gap, and leaves no file of the others loose.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "cli_harness.h"

namespace {

const char* const kInterrupted = "\n\n! Interrupted by user\n";

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string markers(int count) {
    std::string text;
    for (int j = 1; j <= count; ++j) text += "[" + std::to_string(j) + "]";
    return text;
}

std::string readIfThere(const std::string& path) { return exists(path) ? readFile(path) : ""; }

struct Interrupted {
    RunResult run;
    std::string left;  // processes of the run's group still running after it
};

// As the terminal does: the whole process group gets the signal, once the
// fake has hung and the planes before it are filed (ready).
Interrupted interruptWhenHung(const Sandbox& box, const std::vector<std::string>& args,
                              const RunOptions& options, const std::function<bool()>& ready,
                              bool groupToo = true) {
    int pid = startHzplanes(box, args, options);
    EXPECT_TRUE(waitForFile(box, "hang.marker"));
    EXPECT_TRUE(ready());
    kill(groupToo ? -pid : pid, SIGINT);
    Interrupted result{finishHzplanes(box, pid), ""};
    result.left = processesLeftInGroup(pid);
    return result;
}

std::function<bool()> mapLinesReach(const Sandbox& box, int lines) {
    return [&box, lines] {
        return waitForContent(box, "cjk.map", "",
                              [lines](const std::string& map) { return countLines(map) == lines; });
    };
}

// The names at the top of the working folder that a plane's tools make.
std::string looseFiles(const Sandbox& box, const std::string& family) {
    std::string loose;
    for (const auto& entry : std::filesystem::directory_iterator(box.dir)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(family, 0) == 0) loose += name + " ";
    }
    return loose;
}

TEST(Interrupt, DuringAToolAtPlaneFiveKeepsTheFinishedPlanesLines) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "165";
    Interrupted i = interruptWhenHung(box, {"simsun.ttf", "song"}, options, mapLinesReach(box, 8));
    EXPECT_EQ(i.run.exitStatus, 2);
    EXPECT_TRUE(endsWith(i.run.err, "[1][2][3][4][5]" + std::string(kInterrupted))) << i.run.err;
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 8);
    EXPECT_EQ(countLines(readFile(box.dir + "/pdftex/config/gbsong.map")), 8);
    std::string dvipdfm = readFile(box.dir + "/dvipdfm/config/gbsong.map");
    EXPECT_EQ(countLines(dvipdfm), 8);
    EXPECT_TRUE(endsWith(dvipdfm, "gbsongsla4 none gbsonga4 -s .167\n"));
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsonga4.pfb"));
    EXPECT_FALSE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsonga6.pfb"));
    EXPECT_FALSE(exists(box.dir + "/cid-x.map"));
    EXPECT_TRUE(exists(box.dir + "/hang.interrupted"));
    EXPECT_EQ(i.left, "");
}

// What the tools made of the planes cut short, and of those finished after
// them and not filed, would be left loose in the working folder; the filed
// planes are in the tree, and only they.
TEST(Interrupt, RemovesTheLooseFilesOfThePlanesNotFiled) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_SLANTED"] = "gbsong03";
    Interrupted i =
        interruptWhenHung(box, {"-c", "simsun.ttf", "song"}, options, mapLinesReach(box, 4));
    EXPECT_EQ(i.run.exitStatus, 2);
    EXPECT_EQ(looseFiles(box, "gbsong"), "");
    const std::map<std::string, std::string> filed = {{"gbsong01.pfb", "font 1\n"},
                                                      {"gbsong02.pfb", "font 2\n"}};
    EXPECT_EQ(filesOf(box.dir + "/fonts/type1/chinese/gbsong"), filed);
    EXPECT_TRUE(exists(box.dir + "/simsun.ttf"));
    EXPECT_TRUE(exists(box.dir + "/hzplanes.ini"));
    EXPECT_EQ(i.left, "");
}

TEST(Interrupt, DuringTheProbeRemovesALeftoverScratchFontMap) {
    Sandbox box = makeSandbox();
    writeFile(box.dir + "/cjk.Fontmap", "/Old (old.pfb) ;\n");
    RunOptions options;
    options.environment["FAKE_HANG_PROBE"] = "1";
    int pid = startHzplanes(box, {"simsun.ttf", "song"}, options);
    ASSERT_TRUE(waitForFile(box, "hang.marker"));
    kill(-pid, SIGINT);
    RunResult r = finishHzplanes(box, pid);
    EXPECT_EQ(r.exitStatus, 2);
    EXPECT_EQ(r.err, "simsun.ttf\n" + std::string(kInterrupted));
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_FALSE(exists(box.dir + "/fonts"));
}

// A SIGINT sent to the run alone is passed on to its tools, and the run
// waits for them.
TEST(Interrupt, SignalToTheRunAloneReachesItsTools) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "3";
    Interrupted i = interruptWhenHung(box, {"-c", "simsun.ttf", "song"}, options,
                                      mapLinesReach(box, 4), false);
    EXPECT_EQ(i.run.exitStatus, 2);
    EXPECT_TRUE(endsWith(i.run.err, "[1][2][3]" + std::string(kInterrupted))) << i.run.err;
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 4);
    EXPECT_TRUE(exists(box.dir + "/hang.interrupted"));
    EXPECT_EQ(i.left, "");
}

TEST(Interrupt, OtherSignalsLeaveTheScratchFontMap) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_HANG_PLANE"] = "2";
    int pid = startHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    ASSERT_TRUE(waitForFile(box, "hang.marker"));
    ASSERT_TRUE(waitForFile(box, "cjk.Fontmap"));
    kill(-pid, SIGQUIT);
    RunResult r = finishHzplanes(box, pid);
    kill(-pid, SIGKILL);
    EXPECT_EQ(r.exitStatus, 128 + SIGQUIT);
    EXPECT_TRUE(exists(box.dir + "/cjk.Fontmap"));
    EXPECT_EQ(r.err.find("Interrupted"), std::string::npos);
}

// Fakes that take a while, and Ctrl+C at moments from the probe to the
// last planes: whatever was filed is whole and in plane order, with the
// console text of the run up to the first plane not filed.
TEST(Interrupt, AtAnyMomentOfARunSideBySideLeavesWholeMapsWithoutAGap) {
    Sandbox reference = makeSandbox();
    ASSERT_EQ(runHzplanes(reference, {"-f", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    const char* const maps[] = {"cjk.map", "pdftex/config/gbsong.map",
                                "dvipdfm/config/gbsong.map"};
    const std::string allMarkers = markers(35);
    RunOptions slow;
    slow.environment["FAKE_DELAY"] = "0.05";
    for (int moment : {50, 250, 420, 460, 520, 600, 700, 800}) {
        SCOPED_TRACE("interrupted after " + std::to_string(moment) + " ms");
        Sandbox box = makeSandbox();
        int pid = startHzplanes(box, {"-c", "simsun.ttf", "song"}, slow);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment));
        kill(-pid, SIGINT);
        RunResult r = finishHzplanes(box, pid);
        EXPECT_EQ(processesLeftInGroup(pid), "");
        EXPECT_EQ(r.exitStatus, 2);
        const int filed = countLines(readIfThere(box.dir + "/cjk.map")) / 2;
        for (const char* map : maps) {
            EXPECT_EQ(readIfThere(box.dir + "/" + map),
                      firstLines(readFile(reference.dir + "/" + map), 2 * filed))
                << map;
        }
        ASSERT_TRUE(endsWith(r.err, kInterrupted)) << r.err;
        const std::string shown = r.err.substr(0, r.err.size() - std::strlen(kInterrupted));
        const std::string full = "simsun.ttf\nProcessing gbsong\n" + allMarkers;
        if (filed > 0) {
            EXPECT_EQ(shown, "simsun.ttf\nProcessing gbsong\n" + markers(std::min(filed + 1, 35)));
        } else {
            EXPECT_EQ(full.compare(0, shown.size(), shown), 0) << shown;
        }
        using Files = std::map<std::string, std::string>;
        Files tree;
        for (int plane = 1; plane <= filed; ++plane) {
            const std::string number = (plane < 10 ? "0" : "") + std::to_string(plane);
            tree["gbsong" + number + ".pfb"] = "font " + std::to_string(plane) + "\n";
        }
        const std::string fonts = box.dir + "/fonts/type1/chinese/gbsong";
        EXPECT_EQ(exists(fonts) ? filesOf(fonts) : Files(), tree);
        EXPECT_EQ(looseFiles(box, "gbsong"), "");
        EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
        EXPECT_FALSE(exists(box.dir + "/cid-x.map"));
    }
}

}  // namespace
