// Failures and refusals: what the run must not pass over silently, and the
// inputs it refuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "cli_harness.h"

namespace {

TEST(UnwritableOutput, StopsTheRunNamingTheFileAndReason) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& dir);
        const char* message;
    };
    const Case cases[] = {
        {"dvips map is a folder",
         [](const std::string& d) { mkdir((d + "/cjk.map").c_str(), 0755); },
         "hzplanes: cjk.map: Is a directory\n"},
        {"file where the config folder belongs",
         [](const std::string& d) {
             mkdir((d + "/pdftex").c_str(), 0755);
             writeFile(d + "/pdftex/config", "");
         },
         "hzplanes: pdftex/config/gbsong.map: Not a directory\n"},
        {"disk full",
         [](const std::string& d) { (void)!symlink("/dev/full", (d + "/cjk.map").c_str()); },
         "hzplanes: cjk.map: No space left on device\n"},
        {"registration file is a folder",
         [](const std::string& d) { mkdir((d + "/pdftex.cfg").c_str(), 0755); },
         "hzplanes: pdftex.cfg: Is a directory\n"},
        {"scratch font map is a folder",
         [](const std::string& d) { mkdir((d + "/cjk.Fontmap").c_str(), 0755); },
         "hzplanes: cjk.Fontmap: Is a directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box = makeSandbox();
        c.prepare(box.dir);
        RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"});
        EXPECT_EQ(r.exitStatus, 255);
        const std::string tail =
            r.err.substr(r.err.size() - std::min(r.err.size(), std::strlen(c.message)));
        EXPECT_EQ(tail, c.message) << r.err;
    }
}

TEST(UnwritableOutput, NothingAfterTheFailureIsWritten) {
    Sandbox box = makeSandbox();
    mkdir((box.dir + "/cid-x.map").c_str(), 0755);
    RunResult r = runHzplanes(box, {"-f", "-c", "simsun.ttf", "song"});
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_FALSE(exists(box.dir + "/pdftex.cfg"));
    EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fd"));
    // The maps closed before the failure keep their lines.
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 70);
}

TEST(TodaysFtdump, CharmapListingGivesTheEncodingId) {
    struct Case {
        const char* report;
        const char* eid;
    };
    for (const Case& c :
         {Case{"charmaps (2)\n   0: armn, platform 1, encoding  0, format  0\n"
               "   1: unic, platform 3, encoding  1, format  4, language 0\n",
               "1"},
          Case{"   0: gb  , platform 3, encoding  3, format  4, language 0", "3"}}) {
        Sandbox box = makeSandbox();
        RunOptions options;
        options.environment["FAKE_REPORT"] = c.report;
        RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_NE(readFile(box.dir + "/tools.log").find(std::string("[-eid] [") + c.eid + "]"),
                  std::string::npos);
        EXPECT_NE(readFile(box.dir + "/ttfonts.map").find(std::string("Eid = ") + c.eid + "\n"),
                  std::string::npos);
    }
}

TEST(IncompleteSubfonts, AFullRunThatMadeNoFontIsNoSuccess) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.environment["FAKE_FAIL_PLANE"] = "165";
    RunResult r = runHzplanes(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 1);
    const std::string ending =
        "[81]\n! 1 of 81 subfonts incomplete: gbsonga5\nhzplanes: gbsong: no .fd written: ";
    EXPECT_NE(r.err.find(ending), std::string::npos) << r.err;
    // Every phase still ran, and every other plane was made.
    EXPECT_TRUE(exists(box.dir + "/ttfonts.map"));
    EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 162);
    std::map<std::string, std::string> fonts = filesOf(box.dir + "/fonts/type1/chinese/gbsong");
    EXPECT_EQ(fonts.size(), 81u);
    for (const auto& [name, content] : fonts) {
        EXPECT_EQ(content.empty(), name == "gbsonga5.pfb") << name;
    }
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
}

TEST(IncompleteSubfonts, EmptyFilesAndMissingToolsCount) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-gbk", "simsun.ttf", "song"}).exitStatus, 0);
    // An afm2tfm that leaves nothing: every plane lacks its TeX metrics,
    // although the first run's metrics are still in the tree.
    writeFile(box.binDir + "/afm2tfm", "#!/bin/sh\nexit 0\n");
    RunResult r = runHzplanes(box, {"-gbk", "simsun.ttf", "song"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_NE(r.err.find("\n! 126 of 126 subfonts incomplete: gbksong81 gbksong82 "),
              std::string::npos);
    EXPECT_NE(r.err.find(" gbksongfe\n"), std::string::npos);
    EXPECT_TRUE(exists(box.dir + "/fonts/tfm/chinese/gbksong/gbksong81.tfm"));
}

TEST(IncompleteSubfonts, ConfigOnlyRunsAreNotChecked) {
    Sandbox box = makeSandbox();
    EXPECT_EQ(runHzplanes(box, {"-f", "simsun.ttf", "song"}).exitStatus, 0);
}

TEST(LongTexts, NamesPathsAndCommandLinesHaveNoLengthLimit) {
    const std::string key(200, 'k');
    Sandbox box = makeSandbox(key + " " + key + "sl " + std::string(300, 'P') + " 77\n");
    const std::string font(250, 'f');
    writeFile(box.dir + "/" + font, "x");
    RunResult r = runHzplanes(box, {"-c", font, key});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/gb" + key + "/gb" + key + "35.pfb"));
    EXPECT_NE(readFile(box.dir + "/tools.log").find("[" + font + "] [-o] [gb" + key + "01.ps]"),
              std::string::npos);
}

}  // namespace

namespace {

// The lines a run adds to cjk.map: upright and slanted entries only.
bool wholeDvipsLines(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        std::string line = text.substr(at, end - at);
        if (line.rfind("gbsong", 0) != 0 || line.size() < 4 ||
            line.substr(line.size() - 4) != ".pfb")
            return false;
        at = end + 1;
    }
    return true;
}

TEST(FullDisk, MapsKeepWholeLinesAndTheScratchMapGoes) {
    Sandbox box = makeSandbox();
    std::string earlier;
    for (int i = 0; i < 400; ++i)
        earlier += "oldfont" + std::to_string(1000 + i) + " OldPS <old.pfb\n";
    writeFile(box.dir + "/cjk.map", earlier);
    RunOptions options;
    // cjk.map, the longest file, reaches the limit some planes in; a
    // line that straddles it is the fault.
    options.fileSizeLimit = static_cast<long>(earlier.size()) + 1000;
    RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 255);
    const std::string message = "hzplanes: cjk.map: File too large\n";
    ASSERT_GE(r.err.size(), message.size());
    EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message) << r.err;
    std::string map = readFile(box.dir + "/cjk.map");
    ASSERT_EQ(map.substr(0, earlier.size()), earlier);
    EXPECT_TRUE(wholeDvipsLines(map.substr(earlier.size()))) << map.substr(earlier.size());
    EXPECT_GT(map.size(), earlier.size());
    for (const char* family : {"pdftex/config/gbsong.map", "dvipdfm/config/gbsong.map"}) {
        std::string lines = readFile(box.dir + "/" + family);
        EXPECT_TRUE(lines.empty() || lines.back() == '\n') << family;
    }
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
    // The next run's lines start on a line of their own.
    ASSERT_EQ(runHzplanes(box, {"-c", "simsun.ttf", "song"}).exitStatus, 0);
    map = readFile(box.dir + "/cjk.map");
    EXPECT_TRUE(wholeDvipsLines(map.substr(earlier.size())));
}

// Inputs that would reach the tools' command lines or the maps broken:
// refused in one line, before any tool runs and before any file is
// written.
TEST(HostileNames, AreRefusedBeforeAnythingHappens) {
    struct Case {
        const char* label;
        std::string faceDefinitions;
        std::string fontFile;
        std::string message;
    };
    const std::string nul(1, '\0');
    const Case cases[] = {
        {"NUL in the slanted name", "hei heisl HeiPS 5\nsong song" + nul + "sl SongPS 77\n",
         "simsun.ttf", "hzplanes: hzplanes.ini: line 2: a NUL byte in the entry of face song\n"},
        {"NUL in the PostScript name, entry over lines", "song\nsongsl\nSong" + nul + "PS\n77\n",
         "simsun.ttf", "hzplanes: hzplanes.ini: line 3: a NUL byte in the entry of face song\n"},
        {"line feed in the font's name", "song songsl SongPS 77\n", "sim\nsun.ttf",
         "hzplanes: sim\\nsun.ttf: a line break in the font file's name can't stand in a map "
         "line\n"},
        {"carriage return in the font's name", "song songsl SongPS 77\n", "simsun.ttf\r",
         "hzplanes: simsun.ttf\\r: a line break in the font file's name can't stand in a map "
         "line\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Sandbox box = makeSandbox(c.faceDefinitions);
        writeFile(box.dir + "/" + c.fontFile, "x");
        RunResult r = runHzplanes(box, {"-c", c.fontFile, "song"});
        EXPECT_EQ(r.exitStatus, 255);
        ASSERT_GE(r.err.size(), c.message.size());
        EXPECT_EQ(r.err.substr(r.err.size() - c.message.size()), c.message) << r.err;
        EXPECT_FALSE(exists(box.dir + "/cjk.map"));
        EXPECT_FALSE(exists(box.dir + "/fonts"));
        // ftdump reads the font before the face file is looked at; no
        // other tool may run.
        std::string log = exists(box.dir + "/tools.log") ? readFile(box.dir + "/tools.log") : "";
        EXPECT_EQ(log.find("ttf2pfb"), std::string::npos) << log;
        if (c.fontFile != "simsun.ttf") EXPECT_EQ(log, "") << log;
    }
}

// A NUL in an entry that is not the one asked for harms nobody.
TEST(HostileNames, NulInAnotherEntryIsNoConcern) {
    Sandbox box =
        makeSandbox("hei hei" + std::string(1, '\0') + "sl HeiPS 5\nsong songsl SongPS 77\n");
    EXPECT_EQ(runHzplanes(box, {"-c", "-f", "simsun.ttf", "song"}).exitStatus, 0);
}

}  // namespace
