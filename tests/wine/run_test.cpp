// hzplanes.exe under Wine: exit statuses, console output and the files of a
// run, with every text file and console line in Windows' CR LF form.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "wine_harness.h"

namespace {

struct Plane {
    int number;
    std::string suffix;
};

std::string format(const char* pattern, int value) {
    char text[16];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::vector<Plane> gbkPlanes() {
    std::vector<Plane> planes;
    for (int j = 1; j <= 126; ++j) planes.push_back({j + 128, format("%02x", j + 128)});
    return planes;
}

std::vector<Plane> compactPlanes() {
    std::vector<Plane> planes;
    for (int j = 1; j <= 35; ++j) planes.push_back({j, format("%02d", j)});
    return planes;
}

// The three per-plane maps of face key "song" (slanted face "songsl",
// PostScript base "SongPS"), as they should read on the Unix side.
struct PlaneMaps {
    std::string dvips, pdftex, dvipdfm;
};

// mark: what the FontNames of the scheme carry after the PostScript base.
PlaneMaps planeMaps(const std::string& prefix, const std::string& mark,
                    const std::vector<Plane>& planes, const std::string& fontBase) {
    PlaneMaps maps;
    for (const Plane& plane : planes) {
        std::string upright = prefix + "song" + plane.suffix;
        std::string slanted = prefix + "songsl" + plane.suffix;
        maps.pdftex += upright + " <" + upright + ".enc <" + fontBase + "\n";
        maps.pdftex += slanted + " <" + upright + ".enc <" + fontBase + "\n";
        maps.dvipdfm += upright + " none " + upright + "\n";
        maps.dvipdfm += slanted + " none " + upright + " -s .167\n";
        const std::string fontName = "SongPS" + mark + plane.suffix;
        maps.dvips += upright + " " + fontName + " <" + upright + ".pfb\n";
        maps.dvips += slanted + " " + fontName + " \" .167 SlantFont \" < " + upright + ".pfb\n";
    }
    return maps;
}

std::string markers(int count) {
    std::string text;
    for (int j = 1; j <= count; ++j) text += "[" + std::to_string(j) + "]";
    return text;
}

std::set<std::string> entriesOf(const std::string& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

const std::set<std::string> kTopLevelAfterRun = {
    "cid-x.map", "cjk.map",    "dvipdfm",    "dvips", "fonts",     "hzplanes.ini",
    "pdftex",    "pdftex.cfg", "simsun.ttf", "tex",   "tools.log", "ttfonts.map"};

TEST(WineUsage, UnusableArgumentListsPrintTheUsageWithCrLfAndExitMinusOne) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-c", "-v", "-f", "-t", "-gbk", "a.ttf"},
        {"a.ttf", "song", "extra", "-v"},
    };
    for (const auto& arguments : cases) {
        WineSandbox box = makeWineSandbox();
        WineRun run = runHzplanes(box, arguments);
        SCOPED_TRACE(arguments.size());
        // Windows' exit code is -1 itself; Wine's launcher can pass on only
        // its low 8 bits.
        EXPECT_EQ(run.exitStatus, 255);
        EXPECT_EQ(run.out, crlf(usageText()));
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(entriesOf(box.dir), (std::set<std::string>{"hzplanes.ini", "simsun.ttf"}));
    }
}

TEST(WineRun, MissingFontFileStopsBeforeAnythingIsMade) {
    WineSandbox box = makeWineSandbox();
    WineRun run = runHzplanes(box, {"c:\\no\\such\\font.ttf", "song"});
    EXPECT_EQ(run.exitStatus, 255);
    EXPECT_EQ(run.err, "c:\\no\\such\\font.ttf\r\nCan't open font file");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(entriesOf(box.dir), (std::set<std::string>{"hzplanes.ini", "simsun.ttf"}));
}

TEST(WineRun, MissingToolsAreNamedAndAMissingFtdumpEndsWithEncodingNotSupported) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.searchPath = windowsPath(box.root);
    WineRun run = runHzplanes(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(run.exitStatus, 255);
    EXPECT_EQ(run.err,
              crlf("simsun.ttf\n"
                   "hzplanes: ttf2pfb: not found on PATH (it comes with hzplanes, beside it)\n"
                   "hzplanes: t1asm: not found on PATH (it comes with t1utils)\n"
                   "hzplanes: type1afm: not found on PATH (it comes with hzplanes, beside it)\n"
                   "hzplanes: afm2tfm: not found on PATH (it comes with TeX)\n"));
    EXPECT_FALSE(exists(box.dir + "/fonts"));

    // cmd.exe finds a program in the working folder too, .exe or not.
    for (const char* tool : {"ttf2pfb.exe", "t1asm.exe", "type1afm.exe"}) {
        std::filesystem::copy_file(fakeToolsDirectory() + "/" + tool, box.dir + "/" + tool);
    }
    writeFile(box.dir + "/afm2tfm.bat", "@exit /b 0\r\n");
    run = runHzplanes(box, {"simsun.ttf", "song"}, options);
    EXPECT_EQ(run.err.find("not found on PATH"), std::string::npos) << run.err;
    for (const char* tool : {"ttf2pfb.exe", "t1asm.exe", "type1afm.exe", "afm2tfm.bat"}) {
        std::filesystem::remove(box.dir + "/" + tool);
    }

    // A config-only run needs no converter, and gets as far as the probe.
    run = runHzplanes(box, {"-f", "simsun.ttf", "song"}, options);
    EXPECT_EQ(run.exitStatus, 255);
    // In between stands the interpreter's own complaint, whose wording
    // differs between Wine's cmd and Windows' cmd.exe.
    EXPECT_EQ(run.err.rfind("simsun.ttf\r\n", 0), 0u) << run.err;
    const std::string last = "Error: file encoding not supported.";
    ASSERT_GE(run.err.size(), last.size());
    EXPECT_EQ(run.err.substr(run.err.size() - last.size()), last) << run.err;
    EXPECT_FALSE(exists(box.dir + "/fonts"));
}

// The archive has hzplanes.ini beside hzplanes.exe: a working folder
// without one of its own takes that.
TEST(WineRun, TheFaceDefinitionsBesideTheProgramServeAFolderWithoutOne) {
    WineSandbox box = makeWineSandbox("");
    const std::string folder = box.root + "/program";
    std::filesystem::create_directory(folder);
    std::filesystem::copy_file(HZPLANES_WIN32_EXE, folder + "/hzplanes.exe");
    writeFile(folder + "/hzplanes.ini", "song songsl ShippedPS 5\r\n");
    WineOptions options;
    options.program = folder + "/hzplanes.exe";
    WineRun run = runHzplanes(box, {"-v", "-f", "-c", "simsun.ttf", "song"}, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_NE(run.err.find("no hzplanes.ini here: reading the face definitions of "),
              std::string::npos)
        << run.err;
    EXPECT_EQ(readFile(box.dir + "/cjk.map").substr(0, 33), "gbsong01 ShippedPSGB01 <gbsong01.");
}

TEST(WineRun, ConfigOnlyRunWritesEveryFileWithCrLfAndRunsOnlyFtdump) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.environment["HZFAKE_REPORT"] = "charmap: Windows GB2312\n";
    WineRun run = runHzplanes(box, {"-f", "-gbk", "simsun.ttf", "song"}, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "simsun.ttf\r\nProcessing gbksong\r\n" + markers(126) + "\r\n" +
                           crlf("hzplanes: gbksong: no .fd written: its planes are numbered by "
                                "lead byte, which no encoding of the CJK package follows (-c -gbk "
                                "makes the planes of its GBK encoding C19, -c those of its GB "
                                "encoding C10)\n"));

    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tool, "ftdump");
    EXPECT_EQ(calls[0].raw, "ftdump simsun.ttf");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"simsun.ttf"});

    EXPECT_EQ(entriesOf(box.dir), kTopLevelAfterRun);
    for (const char* family : {"dvips/chinese/gbksong", "fonts/afm/chinese/gbksong",
                               "fonts/tfm/chinese/gbksong", "fonts/type1/chinese/gbksong"}) {
        EXPECT_TRUE(std::filesystem::is_directory(box.dir + "/" + family)) << family;
        EXPECT_TRUE(std::filesystem::is_empty(box.dir + "/" + family)) << family;
    }
    PlaneMaps maps = planeMaps("gbk", "GBK", gbkPlanes(), "simsun.ttf");
    EXPECT_EQ(readFile(box.dir + "/cjk.map"), crlf(maps.dvips));
    EXPECT_EQ(readFile(box.dir + "/pdftex/config/gbksong.map"), crlf(maps.pdftex));
    EXPECT_EQ(readFile(box.dir + "/dvipdfm/config/gbksong.map"), crlf(maps.dvipdfm));
    const std::string cid =
        "gbksong@UGBK@             UniGB-UCS2-H    :0:simsun.ttf\n"
        "gbksongsl@UGBK@             UniGB-UCS2-H    :0:simsun.ttf -s .167\n";
    const std::string ttfonts =
        "gbksong@UGBK@    simsun.ttf  Pid = 3 Eid = 3\n"
        "gbksongsl@UGBK@    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 3\n";
    EXPECT_EQ(readFile(box.dir + "/cid-x.map"), crlf(cid));
    EXPECT_EQ(readFile(box.dir + "/pdftex.cfg"), crlf("map +gbksong.map\n"));
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"), crlf(ttfonts));
    // The lead-byte planes follow no encoding of the CJK package.
    EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fd"));
    EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c10song.fd"));

    // A second run appends to the collecting files and replaces the rest.
    run = runHzplanes(box, {"-f", "-gbk", "simsun.ttf", "song"}, options);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(readFile(box.dir + "/cjk.map"), crlf(maps.dvips + maps.dvips));
    EXPECT_EQ(readFile(box.dir + "/pdftex/config/gbksong.map"), crlf(maps.pdftex));
    EXPECT_EQ(readFile(box.dir + "/cid-x.map"), crlf(cid + cid));
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"), crlf(ttfonts + ttfonts));
}

TEST(WineRun, FullRunComposesTheTemplatesExactlyAndFilesEveryResult) {
    WineSandbox box = makeWineSandbox();
    WineRun run = runHzplanes(box, {"-c", "-v", "simsun.ttf", "song"});
    ASSERT_EQ(run.exitStatus, 0) << run.err;

    const std::vector<Plane> planes = compactPlanes();
    std::vector<ToolCall> calls = toolCalls(box);
    ASSERT_EQ(calls.size(), 2 + 5 * planes.size());
    // The planes' tools ran side by side, each plane's in turn.
    std::map<std::string, std::vector<ToolCall>> callsOfPlane;
    for (std::size_t at = 2; at < calls.size(); ++at) {
        const std::string& raw = calls[at].raw;
        const std::size_t name = raw.find("gbsong");
        ASSERT_NE(name, std::string::npos) << raw;
        const std::size_t suffix = raw.compare(name, 8, "gbsongsl") == 0 ? name + 8 : name + 6;
        callsOfPlane[raw.substr(suffix, 2)].push_back(calls[at]);
    }
    EXPECT_EQ(calls[0].raw, "ftdump simsun.ttf");
    // The vertical forms are listed before the planes.
    const std::string listing = "ttf2pfb -list-vertical -pid 3 -eid 1  -force UGBK -c -face 0 simsun.ttf";
    EXPECT_EQ(calls[1].raw, listing);
    std::string expectedErr = "simsun.ttf\n" + listing + "\nProcessing gbsong\n";
    for (std::size_t i = 0; i < planes.size(); ++i) {
        const Plane& plane = planes[i];
        const std::string upright = "gbsong" + plane.suffix;
        const std::string slanted = "gbsongsl" + plane.suffix;
        // Plain values: the tools get the template text as it stands, the
        // empty "-gbk" slot leaving two blanks and the tab in place.
        const std::vector<std::string> lines = {
            "ttf2pfb -a -pid 3 -eid 1  -force UGBK \t-plane " + std::to_string(plane.number) +
                " -c -uid 77 -f SongPSGB simsun.ttf -o " + upright + ".ps",
            "t1asm -b " + upright + ".ps > " + upright + ".pfb",
            "type1afm " + upright + ".pfb",
            "afm2tfm " + upright + ".afm",
            "afm2tfm " + upright + ".afm -s .167 " + slanted + ".tfm",
        };
        const std::vector<std::vector<std::string>> arguments = {
            {"-a", "-pid", "3", "-eid", "1", "-force", "UGBK", "-plane",
             std::to_string(plane.number), "-c", "-uid", "77", "-f", "SongPSGB", "simsun.ttf", "-o",
             upright + ".ps"},
            {"-b", upright + ".ps"},
            {upright + ".pfb"},
            {upright + ".afm"},
            {upright + ".afm", "-s", ".167", slanted + ".tfm"},
        };
        const std::vector<ToolCall>& own = callsOfPlane[plane.suffix];
        ASSERT_EQ(own.size(), lines.size()) << plane.suffix;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            const ToolCall& call = own[k];
            // t1asm's line has lost its redirection to the interpreter.
            if (k != 1) EXPECT_EQ(call.raw, lines[k]) << "plane " << plane.suffix;
            EXPECT_EQ(call.arguments, arguments[k]) << call.raw;
        }
        expectedErr += "[" + std::to_string(i + 1) + "]" + lines[0] + "\n" + lines[1] + "\n" +
                       lines[3] + "\n" + lines[4] + "\n";
        for (const std::string& installed : {"fonts/afm/chinese/gbsong/" + upright + ".afm",
                                             "fonts/tfm/chinese/gbsong/" + upright + ".tfm",
                                             "fonts/tfm/chinese/gbsong/" + slanted + ".tfm",
                                             "fonts/type1/chinese/gbsong/" + upright + ".pfb",
                                             "dvips/chinese/gbsong/" + upright + ".enc"}) {
            EXPECT_FALSE(readFile(box.dir + "/" + installed).empty()) << installed;
        }
    }
    EXPECT_EQ(run.err, crlf(expectedErr));
    // No ".ps" or other intermediate left, and no "cjk.Fontmap".
    EXPECT_EQ(entriesOf(box.dir), kTopLevelAfterRun);
    PlaneMaps maps = planeMaps("gb", "GB", planes, "simsun.ttf");
    EXPECT_EQ(readFile(box.dir + "/cjk.map"), crlf(maps.dvips));
    EXPECT_EQ(readFile(box.dir + "/pdftex/config/gbsong.map"), crlf(maps.pdftex));
    EXPECT_EQ(readFile(box.dir + "/dvipdfm/config/gbsong.map"), crlf(maps.dvipdfm));
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
              crlf("gbsong@UGB@    simsun.ttf  Pid = 3 Eid = 1\n"
                   "gbsongsl@UGB@    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 1\n"));
    // The compact GB 2312 planes: the GB encoding's file alone.
    EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fd"));
    EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/GB/c10song.fd"),
              crlf(songFontDefinition("gb", "C10")));
}

// Every file of the working folder by its path below it, with its
// content; tools.log by itself, as the planes' tools log side by side.
std::map<std::string, std::string> filesOf(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string path = entry.path().string().substr(dir.size() + 1);
        if (path != "tools.log") files[path] = entry.is_regular_file() ? readFile(entry.path()) : "";
    }
    return files;
}

std::multiset<std::string> callsOf(const WineSandbox& box) {
    std::multiset<std::string> calls;
    for (const ToolCall& call : toolCalls(box)) calls.insert(call.raw);
    return calls;
}

// The planes side by side give what one plane at a time gives: every file,
// the status and both streams, the tools' own lines among them.
TEST(WineSideBySide, GivesExactlyWhatOneAtATimeGives) {
    struct Case {
        std::vector<std::string> args;
        std::string lastTool;  // the last plane's last tool
    };
    const Case cases[] = {
        {{"-v", "-c", "simsun.ttf", "song"}, "afm2tfm gbsong35.afm -s .167 gbsongsl35.tfm"},
        {{"-c", "-t", "simsun.ttf", "song"}, "afm2tfm gtsong35.afm -s .167 gtsongsl35.tfm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        WineOptions options;
        options.environment["HZFAKE_SAY"] = "1";
        std::vector<std::string> alone = c.args;
        alone.insert(alone.begin(), {"-j", "1"});
        WineSandbox sideBySide;
        WineSandbox oneAtATime;
        WineRun side;
        WineRun single;
        // Under load Wine now and then loses a process start without a
        // word (see chain_test.sh): a plane is then incomplete, and the
        // pair of runs proves nothing; a fault shows again.
        for (int attempt = 0; attempt < 2 && (side.exitStatus != 0 || single.exitStatus != 0);
             ++attempt) {
            sideBySide = makeWineSandbox();
            oneAtATime = makeWineSandbox();
            side = runHzplanes(sideBySide, c.args, options);
            single = runHzplanes(oneAtATime, alone, options);
        }
        EXPECT_EQ(side.exitStatus, 0) << side.err;
        EXPECT_EQ(single.exitStatus, 0) << single.err;
        EXPECT_EQ(side.out, single.out);
        EXPECT_EQ(side.err, single.err);
        EXPECT_NE(side.err.find(c.lastTool + " on standard error\r\n"), std::string::npos)
            << side.err;
        EXPECT_EQ(filesOf(sideBySide.dir), filesOf(oneAtATime.dir));
        EXPECT_EQ(callsOf(sideBySide), callsOf(oneAtATime));
    }
}

TEST(WineRun, ProbeDoesNotWaitForFtdumpToEnd) {
    WineSandbox box = makeWineSandbox();
    WineOptions options;
    options.environment["HZFAKE_PROBE_WAIT"] = "after";
    bool ftdumpEnded = true;
    WineRun run = runThenInspect(box, {"-f", "simsun.ttf", "song"}, options,
                                 [&] { ftdumpEnded = exists(box.dir + "/ftdump-ended"); });
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_FALSE(ftdumpEnded);
    EXPECT_TRUE(exists(box.dir + "/ttfonts.map"));
}

}  // namespace

// A command line past the 32,767 characters CreateProcess takes can't reach
// the interpreter, which therefore can't name the tool: hzplanes.exe says
// why, and the run goes on to report the planes that stayed incomplete.
TEST(WineRun, ACommandLineTooLongToStartIsNamedAndTheRunGoesOn) {
    WineSandbox box = makeWineSandbox("song " + std::string(40 * 1024, 's') + " SongPS 77\n");
    WineRun run = runHzplanes(box, {"-c", "simsun.ttf", "song"});
    EXPECT_EQ(run.exitStatus, 1);
    std::size_t reports = 0;
    for (std::size_t at = run.err.find("hzplanes: "); at != std::string::npos;
         at = run.err.find("hzplanes: ", at + 1)) {
        std::size_t end = run.err.find("\r\n", at);
        ASSERT_NE(end, std::string::npos) << run.err.substr(at, 200);
        EXPECT_NE(run.err.substr(at, end - at).find("cmd.exe: "), std::string::npos)
            << run.err.substr(at, 200);
        ++reports;
    }
    // The slanted afm2tfm run of each of the 35 planes; under load Wine now
    // and then loses another start of the interpreter, which is named too.
    EXPECT_GE(reports, 35u) << run.err.substr(0, 2000);
    EXPECT_LE(reports, 40u) << run.err.substr(0, 2000);
    EXPECT_NE(run.err.find("\r\n! 35 of 35 subfonts incomplete: gbsong01 "), std::string::npos);
}
