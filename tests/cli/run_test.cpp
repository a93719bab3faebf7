// Runs of the built binary in a fresh working directory: the console
// output, the exit statuses and every file a run writes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "cli_harness.h"

namespace {

// Holds the message from the colon after the family name to its closing newline, so a test can put
// another family such as gbksong in front. It must stay above kNoFontDefinitionNote, which is
// built from it when the program starts.
const std::string kNoFontDefinitionReason =
    "no .fd written: its planes are numbered by lead byte, which no encoding of the CJK "
    "package follows (-c -gbk makes the planes of its GBK encoding C19, -c those of its GB "
    "encoding C10)\n";
const std::string kNoFontDefinitionNote = "hzplanes: gbsong: " + kNoFontDefinitionReason;

// What a run for gbsong leaves in the working folder, each parent listed before its children. The
// last four carry the family name, so the list fits a run without -gbk, -t or -utf8 for the face
// song and no other.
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

// Takes a missing fonts tree and a missing cjk.map as the sign that a run stopped before it
// created its output. It doesn't look at tools.log, so a test that also wants no tool called has
// to check that itself.
bool onlyTheInputsExist(const Sandbox& box) {
    return !exists(box.dir + "/fonts") && !exists(box.dir + "/cjk.map") &&
           !exists(box.dir + "/tools.log.unexpected");
}

// -j wants a whole number from 1 on, in the next argument or joined to it.
TEST(Usage, WrongArgumentListsPrintTheUsageTextAndFail) {
    // All the cases share one sandbox: none may leave anything behind, so the checks after the
    // loop catch a file left by any of them.
    Sandbox box = makeSandbox();
    // The second case has six arguments without -j, one more than the limit. The third has only
    // four but three of them are names. {"-j", "2"} leaves nothing once -j has taken its number,
    // and the last case gives -j no number to take. Signs, fractions and trailing letters are
    // refused rather than read as far as they go: "4x" is not 4.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-c", "-v", "-f", "-t", "-gbk", "x"},
        {"simsun.ttf", "song", "extra", "-v"},
        {"-j", "2"},
        {"-j", "0", "simsun.ttf", "song"},
        {"-j0", "simsun.ttf", "song"},
        {"-j", "-2", "simsun.ttf", "song"},
        {"-j-2", "simsun.ttf", "song"},
        {"-j", "+2", "simsun.ttf", "song"},
        {"-j", "", "simsun.ttf", "song"},
        {"-j", "x", "simsun.ttf", "song"},
        {"-jx", "simsun.ttf", "song"},
        {"-j", "4x", "simsun.ttf", "song"},
        {"-j", "2.5", "simsun.ttf", "song"},
        {"simsun.ttf", "song", "-j"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        RunResult r = runHzplanes(box, args);
        EXPECT_EQ(r.exitStatus, 255);
        // The usage text goes to standard output and standard error stays empty, the reverse of
        // the early stops below, which write their message to standard error only.
        EXPECT_EQ(r.out, usageText());
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(onlyTheInputsExist(box));
    // A missing log means that not even ftdump was called: the argument list is judged before any
    // tool runs.
    EXPECT_FALSE(exists(box.dir + "/tools.log"));
}

// -j and its number come besides the five other arguments at most.
TEST(Usage, PlanesAtOnceInEitherForm) {
    // The first list has seven arguments, -j and its number besides the full five. The second
    // gives -j twice, joined and apart, with a last number of twenty digits that no 64-bit integer
    // holds and that still has to be accepted. Only the first element spells out its type, because
    // the element type of the whole list is deduced from it.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-j", "3", "-c", "-v", "-f", "simsun.ttf", "song"},
          {"-c", "-f", "-j1", "simsun.ttf", "song", "-j", "99999999999999999999"}}) {
        SCOPED_TRACE(::testing::PrintToString(args));
        Sandbox box = makeSandbox();
        RunResult r = runHzplanes(box, args);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        // Each plane has two lines, upright and slanted, so 70 lines stand for the 35 planes of a
        // -c run. The count must not change with the number given to -j.
        EXPECT_EQ(countLines(readFile(box.dir + "/cjk.map")), 70);
    }
}

TEST(EarlyStops, EachMessageComesBeforeAnythingIsCreated) {
    // One run that has to fail: its arguments, the text of hzplanes.ini (empty for no such file),
    // the changes to its surroundings and the expected standard error.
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
    // The report of ftdump then names only a Big5 map, which the program doesn't take, so the run
    // ends with the same message as when ftdump can't be found.
    RunOptions noMarker;
    noMarker.environment["FAKE_REPORT"] = "family: X\nWindows Big5\n";
    RunOptions noPipe;
    // One descriptor for the loader to open libraries with, none for a pipe.
    noPipe.fileLimit = 4;
    // Four fields: the key of the face, the name of its slanted form, the PostScript base name and
    // the UID.
    const std::string ini = "song songsl SongPS 77\n";
    // A lone -v leaves the font name empty, hence the message that opens with a bare newline.
    // "Song" fails because keys are matched by case, and a UID of 0 is reported like a face that
    // isn't there. 4294967373 is 2^32 + 77: cut to 32 bits it would pass for the good UID 77, so
    // the range has to be checked on the whole number.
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
        // Every case needs a folder of its own, since the face definitions differ and a leftover
        // from one case would be blamed on the next.
        Sandbox box = makeSandbox(c.faceDefinitions);
        RunResult r = runHzplanes(box, c.args, c.options);
        EXPECT_EQ(r.exitStatus, 255);
        EXPECT_EQ(r.out, "");
        if (c.errEndsOutput) {
            // The last place where the message occurs must be the place where a closing message of
            // that length starts, so text may come before it but none after it.
            EXPECT_EQ(r.err.rfind(c.err), r.err.size() - c.err.size()) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_TRUE(onlyTheInputsExist(box));
    }
}

// Installed as PREFIX/bin/hzplanes, the program reads
// PREFIX/share/hzplanes/hzplanes.ini where the working folder has none; the
// folder's own file comes first.
TEST(FaceDefinitions, TheShippedFileServesAFolderWithoutOne) {
    const std::string prefix = makeTemporaryFolder("/tmp/hzplanes-prefix");
    // mkdir makes one level at a time, so /share has to come before /share/hzplanes.
    for (const char* folder : {"/bin", "/share", "/share/hzplanes"}) {
        mkdir((prefix + folder).c_str(), 0755);
    }
    RunOptions installed;
    installed.program = prefix + "/bin/hzplanes";
    // The program is copied because the place of the binary decides where the shipped file is
    // looked for. Copying the bytes doesn't carry over the execute permission, so chmod has to
    // follow.
    writeFile(installed.program, readFile(HZPLANES_BINARY));
    chmod(installed.program.c_str(), 0755);
    // The detour through bin/.. is deliberate: the program prints the path in this form, and the
    // check below compares the text, not the file it leads to.
    const std::string shipped = prefix + "/bin/../share/hzplanes/hzplanes.ini";
    // ShippedPS here and OwnPS further down end up in the PostScript names of cjk.map, which shows
    // which of the two files was read.
    writeFile(shipped, "song songsl ShippedPS 5\n");

    Sandbox box = makeSandbox("");
    RunResult r = runHzplanes(box, {"-v", "-f", "-c", "simsun.ttf", "song"}, installed);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_NE(r.err.find("no hzplanes.ini here: reading the face definitions of " + shipped + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(firstLines(readFile(box.dir + "/cjk.map"), 1),
              "gbsong01 ShippedPSGB01 <gbsong01.pfb\n");

    // The shipped file is still in place, so this run has a choice between both. It keeps -v as
    // well: without it, the missing notice checked below would prove nothing.
    Sandbox own = makeSandbox("song songsl OwnPS 7\n");
    r = runHzplanes(own, {"-v", "-f", "-c", "simsun.ttf", "song"}, installed);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err.find("face definitions"), std::string::npos) << r.err;
    EXPECT_EQ(firstLines(readFile(own.dir + "/cjk.map"), 1), "gbsong01 OwnPSGB01 <gbsong01.pfb\n");

    // Must come after the two runs above, which need the shipped file. The message then names
    // plain hzplanes.ini, not the path under the prefix.
    unlink(shipped.c_str());
    Sandbox neither = makeSandbox("");
    r = runHzplanes(neither, {"-f", "-c", "simsun.ttf", "song"}, installed);
    EXPECT_EQ(r.exitStatus, 255);
    EXPECT_EQ(r.err, "simsun.ttf\ncan't open hzplanes.ini\n");
}

// The check asks only whether the name can be opened, not what it is. With -f nothing is
// converted, so the run gets to its end with a folder as its font.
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
    // Backslashes are ordinary characters here, so this makes one file with a long name inside the
    // sandbox. The content doesn't matter, as the fake ftdump supplies the report. The maps below
    // name only simsun.ttf: the program cuts the path at the last backslash.
    writeFile(box.dir + "/c:\\fonts\\simsun.ttf", "x");
    RunResult r = runHzplanes(box, {"-f", "c:\\fonts\\simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::string markers;
    // GB 2312 fills the rows a1 to a9 and b0 to f7, 9 + 72 = 81 planes when they are numbered by
    // lead byte. The markers count the planes made and don't show the lead bytes.
    for (int j = 1; j <= 81; ++j) markers += "[" + std::to_string(j) + "]";
    EXPECT_EQ(r.err, "c:\\fonts\\simsun.ttf\nProcessing gbsong\n" + markers + "\n" +
                         kNoFontDefinitionNote);
    // The log puts each argument in brackets, so one split or joined wrongly would show. A single
    // line proves that -f called no converter.
    EXPECT_EQ(readFile(box.dir + "/tools.log"), "ftdump [c:\\fonts\\simsun.ttf]\n");
    for (const char* d : kTreeDirectories) EXPECT_TRUE(exists(box.dir + "/" + d)) << d;

    std::string pdftex = readFile(box.dir + "/pdftex/config/gbsong.map");
    std::string dvipdfm = readFile(box.dir + "/dvipdfm/config/gbsong.map");
    std::string dvips = readFile(box.dir + "/cjk.map");
    // The slanted font has no encoding or outlines of its own: in each of the three maps its line
    // points to the upright plane, and dvipdfm and dvips add the slant of .167.
    EXPECT_EQ(firstLines(pdftex, 2),
              "gbsonga1 <gbsonga1.enc <simsun.ttf\ngbsongsla1 <gbsonga1.enc <simsun.ttf\n");
    EXPECT_EQ(firstLines(dvipdfm, 2), "gbsonga1 none gbsonga1\ngbsongsla1 none gbsonga1 -s .167\n");
    EXPECT_EQ(firstLines(dvips, 2),
              "gbsonga1 SongPSGBa1 <gbsonga1.pfb\n"
              "gbsongsla1 SongPSGBa1 \" .167 SlantFont \" < gbsonga1.pfb\n");
    // The last plane, f7, shows that the run goes on to the end of GB 2312.
    EXPECT_NE(dvips.find("gbsongslf7 SongPSGBf7 \" .167 SlantFont \" < gbsongf7.pfb\n"),
              std::string::npos);
    // 81 planes with an upright and a slanted line each make 162.
    EXPECT_EQ(countLines(pdftex), 162);
    EXPECT_EQ(countLines(dvipdfm), 162);
    EXPECT_EQ(countLines(dvips), 162);

    // These files register the family as a whole, so they have one upright and one slanted line
    // however many planes there are.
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
        // Takes "song" off the family and puts the slanted name from the face definitions there:
        // gbksong gives gbk and then gbksongsl.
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
    ASSERT_EQ(runHzplanes(box, {"-c", "-gbk", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/GB/c19song.fd"), songFontDefinition("gbk"));
}

TEST(FontDefinition, BoldShapesSwitchOnTheOverprintedBold) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-c", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    // The it and sl shapes both use the slanted family, as there is no separate italic. CJKb and
    // \CJKbold belong together, so the last check looks for a bold line whose closing argument is
    // empty.
    std::string fd = readFile(box.dir + "/tex/latex/CJK/GB/c10song.fd");
    for (const char* line :
         {"\\DeclareFontShape{C10}{song}{bx}{n}{<-> CJKb * gbsong}{\\CJKbold}\n",
          "\\DeclareFontShape{C10}{song}{bx}{it}{<-> CJKb * gbsongsl}{\\CJKbold}\n",
          "\\DeclareFontShape{C10}{song}{bx}{sl}{<-> CJKb * gbsongsl}{\\CJKbold}\n",
          "\\DeclareFontShape{C10}{song}{m}{n}{<-> CJK * gbsong}{}\n"})
        EXPECT_NE(fd.find(line), std::string::npos) << line;
    EXPECT_EQ(fd.find("CJKb * gbsong}{}"), std::string::npos);
}

// A run writes the font definition file of the one encoding of the CJK
// package whose numbering its planes follow; the planes numbered by lead
// byte follow none, and a file naming them would give missing fonts and
// wrong characters, and replace the good file of another run of the key.
TEST(FontDefinition, OnlyForTheEncodingWhosePlanesTheRunMade) {
    struct Case {
        std::vector<std::string> options;
        std::string prefix;
        std::string encoding;  // empty: none, and the run's last line says so
    };
    const Case cases[] = {
        {{"-c", "-gbk"}, "gbk", "C19"}, {{"-c"}, "gb", "C10"},
        {{"-c", "-t"}, "gt", "C10"},    {{}, "gb", ""},
        {{"-gbk"}, "gbk", ""},          {{"-t"}, "gt", ""},
    };
    for (const Case& c : cases) {
        // The font definition depends on the options for planes and encoding, not on whether the
        // outlines are made, so both kinds of run must agree.
        for (bool configOnly : {false, true}) {
            std::vector<std::string> args = c.options;
            if (configOnly) args.push_back("-f");
            args.insert(args.end(), {"simsun.ttf", "song"});
            SCOPED_TRACE(::testing::PrintToString(args));
            Sandbox box = makeSandbox();
            RunResult r = runHzplanes(box, args);
            ASSERT_EQ(r.exitStatus, 0);
            // Both files are looked for in every case. An empty encoding equals neither name, so
            // then both must be absent; a case with C10 must also have no C19 file.
            for (const std::string encoding : {"C19", "C10"}) {
                // "C19" without its first letter gives c19song.fd. The name holds the key but not
                // the prefix, so the gb and gt runs write the same c10song.fd and only its content
                // tells them apart.
                const std::string path =
                    box.dir + "/tex/latex/CJK/GB/c" + encoding.substr(1) + "song.fd";
                EXPECT_EQ(exists(path), c.encoding == encoding) << encoding;
                if (c.encoding == encoding) {
                    EXPECT_EQ(readFile(path), songFontDefinition(c.prefix, encoding));
                }
            }
            const std::string note =
                "]\nhzplanes: " + c.prefix + "song: " + kNoFontDefinitionReason;
            // A run that wrote its font definition ends right after the last marker, with no
            // newline. Otherwise a newline and the note follow.
            const std::string ending = c.encoding.empty() ? note : "]";
            // Without this guard, output shorter than the ending would make the unsigned
            // subtraction below wrap, and substr would throw instead of giving a readable failure.
            ASSERT_GE(r.err.size(), ending.size());
            EXPECT_EQ(r.err.substr(r.err.size() - ending.size()), ending) << r.err;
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
    // The search covers the comments of the file too: no trace of the GBK encoding may stay in a
    // file for C10.
    EXPECT_EQ(fd.find("C19"), std::string::npos);
    EXPECT_EQ(fd.find("GBK"), std::string::npos);
}

TEST(ConfigOnlyRun, WritesTheSameMapsAndRegistrationsAsAFullRun) {
    Sandbox full = makeSandbox();
    Sandbox configOnly = makeSandbox();
    ASSERT_EQ(runHzplanes(full, {"-t", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    ASSERT_EQ(runHzplanes(configOnly, {"-t", "-c", "-f", "simsun.ttf", "song"}).exitStatus, 0);
    for (const char* file :
         {"cjk.map", "pdftex/config/gtsong.map", "dvipdfm/config/gtsong.map", "cid-x.map",
          "pdftex.cfg", "ttfonts.map", "tex/latex/CJK/GB/c10song.fd"}) {
        EXPECT_EQ(readFile(full.dir + "/" + file), readFile(configOnly.dir + "/" + file)) << file;
        // Two empty files would be equal as well, so the comparison alone is not enough.
        EXPECT_FALSE(readFile(full.dir + "/" + file).empty()) << file;
    }
}

TEST(SecondRun, AppendsTheCollectingFilesAndReplacesTheOthers) {
    // Two faces on one line: the definitions are read in groups of four fields, not line by line.
    Sandbox box = makeSandbox("song songsl SongPS 77 hei heisl HeiPS 99\n");
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    std::string firstDvips = readFile(box.dir + "/cjk.map");
    std::string firstPdftex = readFile(box.dir + "/pdftex/config/gbsong.map");
    // Planted so that the second run has something to replace. Had it appended, or left the file
    // alone, "stale" would still be there.
    writeFile(box.dir + "/pdftex/config/gbsong.map", "stale\n");
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "song"}).exitStatus, 0);
    ASSERT_EQ(runHzplanes(box, {"-f", "-c", "simsun.ttf", "hei"}).exitStatus, 0);
    std::string dvips = readFile(box.dir + "/cjk.map");
    // The second run must add the same 70 lines after the first ones without touching them. The
    // lines of hei follow, 3 * 70 in all.
    EXPECT_EQ(dvips.substr(0, 2 * firstDvips.size()), firstDvips + firstDvips);
    EXPECT_EQ(countLines(dvips), 3 * 70);
    EXPECT_EQ(readFile(box.dir + "/pdftex/config/gbsong.map"), firstPdftex);
    EXPECT_TRUE(exists(box.dir + "/fonts/afm/chinese/gbhei"));
    // Repeating a run repeats its line: the collecting files are not searched for duplicates.
    EXPECT_EQ(readFile(box.dir + "/pdftex.cfg"),
              "map +gbsong.map\nmap +gbsong.map\nmap +gbhei.map\n");
    EXPECT_EQ(countLines(readFile(box.dir + "/ttfonts.map")), 6);
}

}  // namespace
