// Runs of the built binary in a fresh working directory: the console
// output, the exit statuses and every file a run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli_harness.h"

namespace {

// Paths are relative to the run's working directory. The four entries ending in gbsong hold only
// for a run without -c, -t or -gbk on face song, since the family name is the scheme's prefix plus
// the face; another scheme or face needs other entries there.
const char* const kTreeDirectories[] = {
    "fonts",
    "fonts/afm",
    "fonts/tfm",
    "fonts/type1",
    "fonts/afm/chinese",
    "fonts/tfm/chinese",
    "fonts/type1/chinese",
    "dvips",
    "dvips/chinese",
    "pdftex",
    "pdftex/config",
    "dvipdfm",
    "dvipdfm/config",
    "tex",
    "tex/latex",
    "tex/latex/CJK",
    "tex/latex/CJK/GB",
    "dvips/chinese/gbsong",
    "fonts/afm/chinese/gbsong",
    "fonts/tfm/chinese/gbsong",
    "fonts/type1/chinese/gbsong",
};

// tools.log is not looked at here, because a run that stops early may already have called ftdump.
// A test that expects no tool call at all has to check the log itself, as the usage test does.
bool onlyTheInputsExist(const Sandbox& box) {
    return !exists(box.dir + "/fonts") && !exists(box.dir + "/cjk.map") &&
           !exists(box.dir + "/tools.log.unexpected");
}

TEST(Usage, WrongArgumentListsPrintTheUsageTextAndFail) {
    Sandbox box = makeSandbox();
    for (const std::vector<std::string>& args : {std::vector<std::string>{},
                                                 {"-c", "-v", "-f", "-t", "-gbk", "x"},
                                                 {"simsun.ttf", "song", "extra", "-v"}}) {
        RunResult r = runHzplanes(box, args);
        EXPECT_EQ(r.exitStatus, 255);
        // The usage text goes to standard output and leaves standard error empty. The early stops
        // below are the other way round: their message is on standard error and standard output
        // stays empty.
        EXPECT_EQ(r.out, usageText());
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(onlyTheInputsExist(box));
    EXPECT_FALSE(exists(box.dir + "/tools.log"));
}

// Each case breaks one thing the run needs before it may write, and the expected text shows how
// far it got. The font name is printed ahead of the check on the file, so most messages follow a
// line with that name; with a lone option the name is empty and only its newline is left.
TEST(EarlyStops, EachMessageComesBeforeAnythingIsCreated) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string faceDefinitions;
        RunOptions options;
        std::string err;
        // The shell's own complaint about a missing tool comes first: the
        // message only ends the output.
        bool errEndsOutput = false;
    };
    RunOptions noFtdump;
    noFtdump.withFtdump = false;
    RunOptions noMarker;
    // Replaces the report of the fake ftdump with one that names only a Big5 map, so the tool runs
    // properly but the encoding is still refused.
    noMarker.environment["FAKE_REPORT"] = "family: X\nWindows Big5\n";
    RunOptions noPipe;
    // One descriptor for the loader to open libraries with, none for a pipe.
    noPipe.fileLimit = 4;
    // A definition is four fields: the face key, the slanted name, the PostScript base name and
    // the UID.
    const std::string ini = "song songsl SongPS 77\n";
    // The face key is matched with case, so Song does not find song. A UID of 0 is reported like a
    // face that is not there. The large UID is 2^32 + 77: cut to 32 bits it would turn into the
    // ordinary 77 and go unnoticed, so the run has to refuse it by its full value.
    const Case cases[] = {
        {"missing font", {"nofont.ttf", "song"}, ini, {}, "nofont.ttf\nCan't open font file"},
        {"lone option", {"-v"}, ini, {}, "\nCan't open font file"},
        {"no ftdump",
         {"simsun.ttf", "song"},
         ini,
         noFtdump,
         "Error: file encoding not supported.",
         true},
        {"no marker",
         {"simsun.ttf", "song"},
         ini,
         noMarker,
         "simsun.ttf\nError: file encoding not supported."},
        {"no pipe",
         {"simsun.ttf", "song"},
         ini,
         noPipe,
         "simsun.ttf\ncan't find ftpdump program\n"},
        {"no ini", {"simsun.ttf", "song"}, "", {}, "simsun.ttf\ncan't open hzplanes.ini\n"},
        {"unknown face",
         {"simsun.ttf", "Song"},
         ini,
         {},
         "simsun.ttf\nCan find font UID in hzplanes.ini"},
        {"no face key", {"simsun.ttf"}, ini, {}, "simsun.ttf\nCan find font UID in hzplanes.ini"},
        {"uid zero",
         {"simsun.ttf", "song"},
         "song songsl SongPS 0\n",
         {},
         "simsun.ttf\nCan find font UID in hzplanes.ini"},
        {"uid too large",
         {"simsun.ttf", "song"},
         "song songsl SongPS 4294967373\n",
         {},
         "simsun.ttf\nhzplanes: hzplanes.ini: UID 4294967373 of face song is outside the signed "
         "32-bit "
         "range\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case keeps files left by one from hiding or causing a failure
        // in the next.
        Sandbox box = makeSandbox(c.faceDefinitions);
        RunResult r = runHzplanes(box, c.args, c.options);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(r.out, "");
        if (c.errEndsOutput) {
            // rfind gives the start of the last occurrence, which equals the difference of the two
            // lengths exactly when the message is the tail of the output.
            EXPECT_EQ(r.err.rfind(c.err), r.err.size() - c.err.size()) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_TRUE(onlyTheInputsExist(box));
    }
}

// Opening a directory for reading can succeed on POSIX systems, so a check that only opens the
// font lets it through. With -f no converter has to read the font afterwards, and the run ends
// normally.
TEST(EarlyStops, ADirectoryPassesTheFontFileCheck) {
    Sandbox box = makeSandbox();
    mkdir((box.dir + "/fontdir").c_str(), 0755);
    RunResult r = runHzplanes(box, {"-f", "fontdir", "song"});
    EXPECT_EQ(r.exitStatus, 0) << r.err;
}

// The documented worked example: no options, face song with slanted name
// songsl and PostScript base SongPS, font c:\fonts\simsun.ttf, GB2312 map.
TEST(ConfigOnlyRun, WritesTheTreeMapsAndRegistrationsByteForByte) {
    Sandbox box = makeSandbox();
    // Backslashes and the colon are ordinary characters in a POSIX file name, so this makes one
    // file directly in the sandbox and no folders. The run opens it by that whole name, yet the
    // maps below must hold only simsun.ttf, the part after the last backslash.
    writeFile(box.dir + "/c:\\fonts\\simsun.ttf", "x");
    RunResult r = runHzplanes(box, {"-f", "c:\\fonts\\simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string markers;
    // One marker for each of the 81 planes, all on one line and without a newline at the end.
    for (int j = 1; j <= 81; ++j) markers += "[" + std::to_string(j) + "]";
    EXPECT_EQ(r.err, "c:\\fonts\\simsun.ttf\nProcessing gbsong\n" + markers);
    // With -f the only tool called is ftdump, which is still needed to learn the font's encoding.
    // A converter line in the log would mean that fonts were made.
    EXPECT_EQ(readFile(box.dir + "/tools.log"), "ftdump [c:\\fonts\\simsun.ttf]\n");
    // The whole tree is expected even though -f puts no font files into it.
    for (const char* d : kTreeDirectories) EXPECT_TRUE(exists(box.dir + "/" + d)) << d;

    std::string pdftex = readFile(box.dir + "/pdftex/config/gbsong.map");
    std::string dvipdfm = readFile(box.dir + "/dvipdfm/config/gbsong.map");
    std::string dvips = readFile(box.dir + "/cjk.map");
    // A slanted subfont has no files of its own. In all three maps its line points back to the
    // upright one's encoding, font program or metrics, and dvipdfm and dvips add the slant of .167
    // there.
    EXPECT_EQ(firstLines(pdftex, 2),
              "gbsonga1 <gbsonga1.enc <simsun.ttf\ngbsongsla1 <gbsonga1.enc <simsun.ttf\n");
    EXPECT_EQ(firstLines(dvipdfm, 2), "gbsonga1 none gbsonga1\ngbsongsla1 none gbsonga1 -s .167\n");
    EXPECT_EQ(firstLines(dvips, 2),
              "gbsonga1 SongPSa1 <gbsonga1.pfb\n"
              "gbsongsla1 SongPSa1 \" .167 SlantFont \" < gbsonga1.pfb\n");
    EXPECT_NE(dvips.find("gbsongslf7 SongPSf7 \" .167 SlantFont \" < gbsongf7.pfb\n"),
              std::string::npos);
    // 81 planes with an upright and a slanted line each give 162 lines in every map.
    EXPECT_EQ(countLines(pdftex), 162);
    EXPECT_EQ(countLines(dvipdfm), 162);
    EXPECT_EQ(countLines(dvips), 162);

    // Two lines cover all planes here, because the name between the @ signs stands for the whole
    // set of subfonts.
    EXPECT_EQ(readFile(box.dir + "/cid-x.map"),
              "gbsong@UGBK@             UniGB-UCS2-H    :0:simsun.ttf\n"
              "gbsongsl@UGBK@             UniGB-UCS2-H    :0:simsun.ttf -s .167\n");
    EXPECT_EQ(readFile(box.dir + "/pdftex.cfg"), "map +gbsong.map\n");
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
              "gbsong@UGBK@    simsun.ttf  Pid = 3 Eid = 3\n"
              "gbsongsl@UGBK@    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 3\n");
    EXPECT_FALSE(exists(box.dir + "/cjk.Fontmap"));
}

// dvipdfmx and ttf2pk find the codes of a subfont through the subfont
// definition file its lines name; the compact GB 2312 planes are those of
// UGB.sfd, not UGBK.sfd.
TEST(Registrations, NameTheSubfontDefinitionFileOfTheScheme) {
    struct Case {
        std::vector<std::string> options;
        std::string family, sfd;
    };
    // The prefix and the definition file vary separately: -t changes gb to gt, -gbk gives gbk, and
    // UGB appears only when -c is given without -gbk.
    const Case cases[] = {{{"-c"}, "gbsong", "UGB"},
                          {{"-c", "-t"}, "gtsong", "UGB"},
                          {{"-c", "-gbk"}, "gbksong", "UGBK"},
                          {{"-gbk"}, "gbksong", "UGBK"},
                          {{}, "gbsong", "UGBK"}};
    for (const Case& c : cases) {
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"-f", "simsun.ttf", "song"});
        SCOPED_TRACE(::testing::PrintToString(args));
        Sandbox box = makeSandbox();
        ASSERT_EQ(runHzplanes(box, args).exitStatus, 0);
        const std::string sfd = "@" + c.sfd + "@";
        // Drops the four letters of "song" and puts the slanted name from hzplanes.ini behind the
        // prefix: gbksong becomes gbk, then gbksongsl. For this face that equals the family plus
        // "sl", the form used for cid-x.map below.
        const std::string slanted = c.family.substr(0, c.family.size() - 4) + "songsl";
        EXPECT_EQ(readFile(box.dir + "/cid-x.map"),
                  c.family + sfd + "             UniGB-UCS2-H    :0:simsun.ttf\n" + c.family +
                      "sl" + sfd + "             UniGB-UCS2-H    :0:simsun.ttf -s .167\n");
        EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
                  c.family + sfd + "    simsun.ttf  Pid = 3 Eid = 3\n" + slanted + sfd +
                      "    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 3\n");
    }
}

TEST(ConfigOnlyRun, FontDefinitionFileByteForByte) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-gbk", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/GB/c19song.fd"), songFontDefinition("gbk"));
}

TEST(FontDefinition, BoldShapesSwitchOnTheOverprintedBold) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-f", "simsun.ttf", "song"}).exitStatus, 0);
    std::string fd = readFile(box.dir + "/tex/latex/CJK/GB/c19song.fd");
    // Each expected string runs up to its newline, so an extra or missing loading action at the
    // end of a declaration makes the search fail.
    for (const char* line :
         {"\\DeclareFontShape{C19}{song}{bx}{n}{<-> CJKb * gbsong}{\\CJKbold}\n",
          "\\DeclareFontShape{C19}{song}{bx}{it}{<-> CJKb * gbsongsl}{\\CJKbold}\n",
          "\\DeclareFontShape{C19}{song}{bx}{sl}{<-> CJKb * gbsongsl}{\\CJKbold}\n",
          "\\DeclareFontShape{C19}{song}{m}{n}{<-> CJK * gbsong}{}\n"})
        EXPECT_NE(fd.find(line), std::string::npos) << line;
    // No upright bold shape may end with empty braces: without \CJKbold in them, choosing the
    // shape would not turn the overprinting on.
    EXPECT_EQ(fd.find("CJKb * gbsong}{}"), std::string::npos);
}

// Only the compact GB 2312 planes are numbered as the CJK package's GB
// encoding C10 reads them; every scheme keeps its C19 file.
TEST(FontDefinition, GbEncodingFileOnlyForCompactGb2312Planes) {
    struct Case {
        std::vector<std::string> options;
        std::string prefix;
        bool gbFile;
    };
    const Case cases[] = {
        {{"-c"}, "gb", true}, {{"-c", "-t"}, "gt", true}, {{"-c", "-gbk"}, "gbk", false},
        {{}, "gb", false},    {{"-gbk"}, "gbk", false},
    };
    for (const Case& c : cases) {
        // Both kinds of run are tried for each scheme, since the definition files must not depend
        // on whether fonts are converted.
        for (bool configOnly : {false, true}) {
            std::vector<std::string> args = c.options;
            if (configOnly) args.push_back("-f");
            args.insert(args.end(), {"simsun.ttf", "song"});
            SCOPED_TRACE(::testing::PrintToString(args));
            Sandbox box = makeSandbox();
            ASSERT_EQ(runHzplanes(box, args).exitStatus, 0);
            EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/GB/c19song.fd"),
                      songFontDefinition(c.prefix));
            // Tested in both directions: the C10 file has to be there for the compact GB 2312
            // schemes and has to be missing for the others.
            EXPECT_EQ(exists(box.dir + "/tex/latex/CJK/GB/c10song.fd"), c.gbFile);
            if (c.gbFile)
                EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/GB/c10song.fd"),
                          songFontDefinition(c.prefix, "C10"));
        }
    }
}

TEST(FontDefinition, GbEncodingFileNamesItselfAndItsCharacterSet) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-c", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    std::string fd = readFile(box.dir + "/tex/latex/CJK/GB/c10song.fd");
    EXPECT_EQ(firstLines(fd, 1), "% This is the file c10song.fd of the CJK package\n");
    for (const char* line :
         {"% \\ProvidesFile{c10song.fd}[\\filedate\\space\\fileversion]\n",
          "% character set: GB 2312\n", "% font encoding: CJK (standard)\n",
          "\\DeclareFontFamily{C10}{song}{}\n",
          "\\DeclareFontShape{C10}{song}{bx}{n}{<-> CJKb * gbsong}{\\CJKbold}\n"})
        EXPECT_NE(fd.find(line), std::string::npos) << line;
    // Neither name may be left anywhere in the C10 file, comments included, which catches a text
    // that was only partly adapted from the C19 one.
    EXPECT_EQ(fd.find("C19"), std::string::npos);
    EXPECT_EQ(fd.find("GBK"), std::string::npos);
}

TEST(ConfigOnlyRun, WritesTheSameMapsAndRegistrationsAsAFullRun) {
    Sandbox full = makeSandbox();
    Sandbox configOnly = makeSandbox();
    ASSERT_EQ(runHzplanes(full, {"-t", "simsun.ttf", "song"}).exitStatus, 0);
    ASSERT_EQ(runHzplanes(configOnly, {"-t", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    for (const char* file :
         {"cjk.map", "pdftex/config/gtsong.map", "dvipdfm/config/gtsong.map", "cid-x.map",
          "pdftex.cfg", "ttfonts.map", "tex/latex/CJK/GB/c19song.fd"}) {
        EXPECT_EQ(readFile(full.dir + "/" + file), readFile(configOnly.dir + "/" + file)) << file;
        // readFile returns an empty string for a missing file, so two missing files would compare
        // equal above. This check rules that out.
        EXPECT_FALSE(readFile(full.dir + "/" + file).empty()) << file;
    }
}

TEST(SecondRun, AppendsTheCollectingFilesAndReplacesTheOthers) {
    // Both faces stand on one line, so the definitions have to be read field by field, four to a
    // face, and not line by line.
    Sandbox box = makeSandbox("song songsl SongPS 77 hei heisl HeiPS 99\n");
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    std::string firstDvips = readFile(box.dir + "/cjk.map");
    std::string firstPdftex = readFile(box.dir + "/pdftex/config/gbsong.map");
    // The marker text shows that the second run truly replaces this map. Without it, a map left
    // untouched would look the same as one written again.
    writeFile(box.dir + "/pdftex/config/gbsong.map", "stale\n");
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "hei"}).exitStatus, 0);
    std::string dvips = readFile(box.dir + "/cjk.map");
    // The first two runs are identical, so the file must start with two exact copies of the first
    // result; the lines of hei follow them.
    EXPECT_EQ(dvips.substr(0, 2 * firstDvips.size()), firstDvips + firstDvips);
    // The compact scheme writes 70 lines per run, two for each of 35 planes, and all three runs
    // add to the same file.
    EXPECT_EQ(countLines(dvips), 3 * 70);
    EXPECT_EQ(readFile(box.dir + "/pdftex/config/gbsong.map"), firstPdftex);
    EXPECT_TRUE(exists(box.dir + "/fonts/afm/chinese/gbhei"));
    EXPECT_EQ(readFile(box.dir + "/pdftex.cfg"),
              "map +gbsong.map\nmap +gbsong.map\nmap +gbhei.map\n");
    EXPECT_EQ(countLines(readFile(box.dir + "/ttfonts.map")), 6);
}

}  // namespace
