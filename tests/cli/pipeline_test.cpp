// Full runs with the fake tools: the command lines, their order, the
// scratch font map and the files filed into the tree.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "cli_harness.h"

namespace {

TEST(FullRun, RunsTheToolChainPerPlaneAndFilesTheResults) {
    Sandbox box = makeSandbox();
    writeFile(box.dir + "/cjk.Fontmap", "/Old (old.pfb) ;\n");
    RunResult r = runHzplanes(box, {"simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string log = readFile(box.dir + "/tools.log");
    EXPECT_EQ(firstLines(log, 1), "ftdump [simsun.ttf]\n");
    EXPECT_EQ(linesWith(log, "gbsonga1."),
              "ttf2pfb [-a] [-pid] [3] [-eid] [3] [-force] [UGBK] [-plane] [161] [-uid] [77] [-f] "
              "[SongPSGB] [simsun.ttf] [-o] [gbsonga1.ps]\n"
              "t1asm [-b] [gbsonga1.ps]\n"
              "type1afm [gbsonga1.pfb]\n"
              "afm2tfm [gbsonga1.afm]\n"
              "afm2tfm [gbsonga1.afm] [-s] [.167] [gbsongsla1.tfm]\n");
    EXPECT_EQ(countLines(readFile(box.dir + "/tools.log")), 1 + 81 * 5);
    for (const char* file :
         {"fonts/afm/chinese/gbsong/gbsonga1.afm", "fonts/tfm/chinese/gbsong/gbsonga1.tfm",
          "fonts/tfm/chinese/gbsong/gbsongsla1.tfm", "fonts/type1/chinese/gbsong/gbsonga1.pfb",
          "dvips/chinese/gbsong/gbsonga1.enc", "dvips/chinese/gbsong/gbsongf7.enc"}) {
        EXPECT_TRUE(exists(box.dir + "/" + file)) << file;
    }
    EXPECT_EQ(readFile(box.dir + "/fonts/type1/chinese/gbsong/gbsongb0.pfb"), "font 176\n");
    for (const char* leftover : {"gbsonga1.ps", "gbsonga1.pfb", "gbsonga1.afm", "gbsonga1.enc",
                                 "gbsonga1.tfm", "cjk.Fontmap"}) {
        EXPECT_FALSE(exists(box.dir + "/" + leftover)) << leftover;
    }
}

// The probe reads ftdump's report only as far as it needs it and goes on;
// a ftdump that stays alive afterwards neither holds up the run nor, once
// it has ended, lingers as a zombie of it.
TEST(Probe, GoesOnWithoutWaitingForFtdumpToEnd) {
    Sandbox box = makeSandbox();
    RunOptions linger;
    linger.environment["FAKE_LINGER"] = "1";
    RunResult r = runHzplanes(box, {"-f", "simsun.ttf", "song"}, linger);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(exists(box.dir + "/ftdump.pid"));
    EXPECT_FALSE(exists(box.dir + "/ftdump.gone")) << "the run waited for ftdump to end";
    writeFile(box.dir + "/release", "");
    EXPECT_TRUE(waitForFile(box, "ftdump.gone"));
}

TEST(Probe, FtdumpThatEndsDuringTheRunIsReaped) {
    Sandbox box = makeSandbox();
    RunOptions linger;
    linger.environment["FAKE_LINGER"] = "1";
    linger.environment["FAKE_RELEASE_PLANE"] = "162";
    linger.environment["FAKE_ZOMBIE_PLANE"] = "164";
    // One plane at a time: plane 164's look comes after plane 162's end.
    RunResult r = runHzplanes(box, {"-j", "1", "simsun.ttf", "song"}, linger);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_TRUE(exists(box.dir + "/ftdump.gone"));
    EXPECT_TRUE(exists(box.dir + "/zombies.checked"));
    EXPECT_FALSE(exists(box.dir + "/zombies.txt")) << readFile(box.dir + "/zombies.txt");
}

// Its lines come in plane order, each once the planes before it are filed:
// with plane 164 held up, the planes after it finish but stay out.
TEST(FullRun, ScratchFontMapGrowsDuringTheRunAfterLeftoverLines) {
    Sandbox box = makeSandbox();
    writeFile(box.dir + "/cjk.Fontmap", "/Old (old.pfb) ;\n");
    RunOptions hang;
    hang.environment["FAKE_HANG_PLANE"] = "164";
    int pid = startHzplanes(box, {"simsun.ttf", "song"}, hang);
    ASSERT_TRUE(waitForFile(box, "hang.marker"));
    const std::string filed =
        "/Old (old.pfb) ;\n/SongPSGBa1 (gbsonga1.pfb) ;\n/SongPSGBa2 (gbsonga2.pfb) ;\n"
        "/SongPSGBa3 (gbsonga3.pfb) ;\n";
    EXPECT_TRUE(waitForContent(box, "cjk.Fontmap", filed)) << readFile(box.dir + "/cjk.Fontmap");
    EXPECT_TRUE(waitForContent(box, "tools.log", "", [](const std::string& log) {
        return countLines(linesWith(log, "] [-s] [.167] [")) == 80;
    }));
    EXPECT_EQ(readFile(box.dir + "/cjk.Fontmap"), filed);
    kill(-pid, SIGTERM);
    finishHzplanes(box, pid);
}

TEST(FullRun, VerboseEchoesFourCommandsPerPlaneAfterItsMarker) {
    Sandbox box = makeSandbox();
    RunResult r = runHzplanes(box, {"-v", "-gbk", "-c", "simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string plane1 =
        "[1]ttf2pfb -a -pid 3 -eid 3 -gbk -force UGBK \t-plane 1 -c -uid 77 -f SongPS simsun.ttf "
        "-o gbksong01.ps\n"
        "t1asm -b gbksong01.ps > gbksong01.pfb\n"
        "afm2tfm gbksong01.afm\n"
        "afm2tfm gbksong01.afm -s .167 gbksongsl01.tfm\n"
        "[2]ttf2pfb";
    // The vertical forms are listed before the planes, with the same code space.
    const std::string listing =
        "ttf2pfb -list-vertical -pid 3 -eid 3 -gbk -force UGBK -c -face 0 simsun.ttf\n";
    EXPECT_EQ(r.err.substr(0, 30 + listing.size() + plane1.size()),
              "simsun.ttf\n" + listing + "Processing gbksong\n" + plane1);
    EXPECT_NE(r.err.find("Processing gbksong\n" + plane1), std::string::npos);
    EXPECT_NE(r.err.find("afm2tfm gbksong94.afm -s .167 gbksongsl94.tfm\n"), std::string::npos);
    EXPECT_EQ(r.err.find("type1afm"), std::string::npos);
    EXPECT_EQ(countLines(r.err), 3 + 94 * 4);
}

TEST(FullRun, OrdinaryEchoEqualsTheTemplateText) {
    Sandbox box = makeSandbox();
    RunResult r = runHzplanes(box, {"-v", "simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(
        r.err.find("[1]ttf2pfb -a -pid 3 -eid 3  -force UGBK \t-plane 161  -uid 77 -f SongPSGB "
                   "simsun.ttf -o gbsonga1.ps\n"),
        std::string::npos);
}

TEST(FullRun, SecondRunReplacesInstalledFiles) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-c", "simsun.ttf", "song"}).exitStatus, 0);
    writeFile(box.dir + "/fonts/type1/chinese/gbsong/gbsong07.pfb", "stale");
    ASSERT_EQ(runHzplanes(box, {"-c", "simsun.ttf", "song"}).exitStatus, 0);
    EXPECT_EQ(readFile(box.dir + "/fonts/type1/chinese/gbsong/gbsong07.pfb"), "font 7\n");
}

// The lines of the text in sorted order: the same calls, whatever order the
// planes' tools ran in.
std::string sortedLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    std::sort(lines.begin(), lines.end());
    std::string sorted;
    for (const std::string& line : lines) sorted += line;
    return sorted;
}

// Side by side, a run gives exactly what a run of one plane at a time
// gives: every file, the status and both streams, with the tools' own
// lines in them, also where a plane's tool fails.
TEST(SideBySide, GivesExactlyWhatOneAtATimeGives) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::map<std::string, std::string> environment;
    };
    const Case cases[] = {
        {"GBK", {"-v", "-c", "-gbk", "simsun.ttf", "song"}, {}},
        {"Unicode with a vertical subfont",
         {"-v", "-utf8", "simsun.ttf", "song"},
         {{"FAKE_REPORT", "Windows Unicode\n"},
          {"FAKE_VERTICAL", "face 0\nembox 880 -120\n48 1 3001 gsub\n"}}},
        {"a plane whose ttf2pfb fails", {"-v", "simsun.ttf", "song"}, {{"FAKE_FAIL_PLANE", "165"}}},
        {"config only", {"-f", "-c", "simsun.ttf", "song"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptions options;
        options.environment = c.environment;
        options.environment["FAKE_SAY"] = "1";
        Sandbox sideBySide = makeSandbox();
        Sandbox oneAtATime = makeSandbox();
        std::vector<std::string> alone = c.args;
        alone.insert(alone.begin(), {"-j", "1"});
        RunResult side = runHzplanes(sideBySide, c.args, options);
        RunResult single = runHzplanes(oneAtATime, alone, options);
        EXPECT_EQ(side.exitStatus, single.exitStatus);
        EXPECT_EQ(side.out, single.out);
        EXPECT_EQ(side.err, single.err);
        std::map<std::string, std::string> sideFiles = filesOf(sideBySide.dir);
        std::map<std::string, std::string> singleFiles = filesOf(oneAtATime.dir);
        EXPECT_EQ(sortedLines(sideFiles["tools.log"]), sortedLines(singleFiles["tools.log"]));
        sideFiles.erase("tools.log");
        singleFiles.erase("tools.log");
        EXPECT_EQ(sideFiles, singleFiles);
        EXPECT_GT(sideFiles.size(), 10u);
    }
}

// Values with characters the shell would act on reach each tool as one
// argument, and nothing in them runs. The line break stands in a folder's
// name: in the font file's own name, which the maps carry, it is refused.
TEST(Quoting, FontPathAndFaceKeyStayOneArgumentEach) {
    const std::string fontDir = "line\nbreak";
    const std::string fontPath =
        fontDir + "/my font's \"x\" $(touch INJECTED1) `touch INJECTED2`;&|<>*?~#z.ttf";
    const std::string faceKey = "s;touch${IFS}INJECTED3|'&";
    Sandbox box = makeSandbox(faceKey + " " + faceKey + "sl PS$(x) 77\n");
    mkdir((box.dir + "/" + fontDir).c_str(), 0755);
    writeFile(box.dir + "/" + fontPath, "x");
    RunResult r = runHzplanes(box, {"-c", fontPath, faceKey});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string log = readFile(box.dir + "/tools.log");
    // The probe and the listing come before every plane's tools.
    EXPECT_EQ(
        log.substr(0, log.find("ttf2pfb [-a]")),
        "ftdump [" + fontPath +
            "]\n"
            "ttf2pfb [-list-vertical] [-pid] [3] [-eid] [3] [-force] [UGBK] [-c] [-face] [0] [" +
            fontPath + "]\n");
    EXPECT_NE(log.find("ttf2pfb [-a] [-pid] [3] [-eid] [3] [-force] [UGBK] [-plane] [1] [-c] "
                       "[-uid] [77] [-f] [PS$(x)GB] [" +
                       fontPath + "] [-o] [gb" + faceKey + "01.ps]\n"),
              std::string::npos);
    EXPECT_NE(
        log.find("afm2tfm [gb" + faceKey + "01.afm] [-s] [.167] [gb" + faceKey + "sl01.tfm]\n"),
        std::string::npos);
    for (const char* injected : {"INJECTED1", "INJECTED2", "INJECTED3"}) {
        EXPECT_FALSE(exists(box.dir + "/" + injected)) << injected;
    }
    EXPECT_EQ(readFile(box.dir + "/fonts/type1/chinese/gb" + faceKey + "/gb" + faceKey + "35.pfb"),
              "font 35\n");
    EXPECT_NE(readFile(box.dir + "/cjk.map")
                  .find("gb" + faceKey + "01 PS$(x)GB01 <gb" + faceKey + "01.pfb\n"),
              std::string::npos);
}

TEST(Quoting, VerboseEchoShowsTheLineAsHandedToTheShell) {
    Sandbox box = makeSandbox();
    writeFile(box.dir + "/a b.ttf", "x");
    RunResult r = runHzplanes(box, {"-v", "-c", "a b.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("-f SongPSGB 'a b.ttf' -o gbsong01.ps\n"), std::string::npos) << r.err;
}

int occurrences(const std::string& text, const std::string& piece) {
    int count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size())) {
        ++count;
    }
    return count;
}

// Without a tool of the chain every plane would fail: the run says which
// are missing and where they come from before it makes anything. A
// config-only run needs none of them.
TEST(ToolStart, MissingToolsStopTheRunBeforeAnythingIsMade) {
    Sandbox box = makeSandbox();
    for (const char* tool : {"ttf2pfb", "t1asm", "afm2tfm"})
        unlink((box.binDir + "/" + tool).c_str());
    // A file that is not executable is not a program either.
    chmod((box.binDir + "/type1afm").c_str(), 0644);
    RunOptions fakesOnly;
    fakesOnly.path = box.binDir;
    RunResult r = runHzplanes(box, {"-c", "-gbk", "simsun.ttf", "song"}, fakesOnly);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(r.err,
              "simsun.ttf\n"
              "hzplanes: ttf2pfb: not found on PATH (it comes with hzplanes, beside it)\n"
              "hzplanes: t1asm: not found on PATH (it comes with t1utils)\n"
              "hzplanes: type1afm: not found on PATH (it comes with hzplanes, beside it)\n"
              "hzplanes: afm2tfm: not found on PATH (it comes with TeX)\n");
    EXPECT_FALSE(exists(box.dir + "/tools.log"));
    EXPECT_FALSE(exists(box.dir + "/fonts"));
    EXPECT_FALSE(exists(box.dir + "/cjk.map"));
    EXPECT_EQ(runHzplanes(box, {"-f", "-c", "-gbk", "simsun.ttf", "song"}, fakesOnly).exitStatus,
              0);
}

// A tool that can't be started costs its plane, not the run: one line per
// attempt in the shell's words, every later step and plane still runs.
TEST(ToolStart, AToolThatCanNotBeStartedIsNamedAndTheRunGoesOn) {
    struct Case {
        const char* name;
        std::string faceDefinitions;
        void (*prepare)(const Sandbox& box);
        const char* message;
    };
    const Case cases[] = {
        // One word of afm2tfm's slanted run is over the system's limit for
        // a single argument (128 KiB on Linux).
        {"argument over the system's limit",
         "song " + std::string(140 * 1024, 's') + " SongPS 77\n", [](const Sandbox&) {},
         "hzplanes: afm2tfm: Argument list too long\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sandbox box = makeSandbox(c.faceDefinitions);
        c.prepare(box);
        RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"});
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(occurrences(r.err, c.message), 35) << r.err.substr(0, 2000);
        EXPECT_NE(r.err.find("\n! 35 of 35 subfonts incomplete: gbsong01 "), std::string::npos);
        // The other tools ran for every plane.
        EXPECT_EQ(occurrences(readFile(box.dir + "/tools.log"), "t1asm [-b]"), 35);
        EXPECT_TRUE(exists(box.dir + "/tex/latex/CJK/GB/c10song.fd"));
    }
}

TEST(ToolStart, AMissingFtdumpIsNamedBeforeTheProbeGivesUp) {
    Sandbox box = makeSandbox();
    RunOptions options;
    options.path = box.binDir + "-noftdump";
    RunResult r = runHzplanes(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(r.err,
              "simsun.ttf\nhzplanes: ftdump: not found\nError: file encoding not supported.");
    EXPECT_FALSE(exists(box.dir + "/fonts"));
}

// As the shell searches: an empty entry of PATH is the working directory.
TEST(ToolStart, AnEmptyPathEntryIsTheWorkingDirectory) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(rename((box.binDir + "/ttf2pfb").c_str(), (box.dir + "/ttf2pfb").c_str()), 0);
    RunOptions options;
    options.path = box.binDir + "::/usr/bin:/bin";
    RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"}, options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(occurrences(readFile(box.dir + "/tools.log"), "ttf2pfb [-a]"), 35);
}

// t1asm's "> FILE": the file is made as the shell makes it, readable and
// writable as far as the umask allows, and a file that can't be made is
// named and keeps the tool from running.
TEST(ToolStart, TheRedirectedFileIsMadeAsTheShellWould) {
    Sandbox box = makeSandbox();
    mkdir((box.dir + "/gbsong02.pfb").c_str(), 0755);
    mode_t saved = umask(002);
    RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"});
    umask(saved);
    EXPECT_EQ(occurrences(r.err, "hzplanes: cannot create gbsong02.pfb: Is a directory\n"), 1)
        << r.err;
    std::string log = readFile(box.dir + "/tools.log");
    EXPECT_EQ(log.find("t1asm [-b] [gbsong02.ps]"), std::string::npos);
    EXPECT_NE(log.find("t1asm [-b] [gbsong03.ps]"), std::string::npos);
    struct stat installed {};
    ASSERT_EQ(stat((box.dir + "/fonts/type1/chinese/gbsong/gbsong01.pfb").c_str(), &installed), 0);
    EXPECT_EQ(installed.st_mode & 0777, 0664u);
}

}  // namespace
