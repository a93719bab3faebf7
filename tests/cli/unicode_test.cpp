// Runs with -utf8 against the fake tools: the blocks come from ttf2pfb's
// listing, every file names the Unicode family, and what can't be a
// Unicode run is refused before anything happens.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace {

// Looks for /tex and cjk.blocks besides the fonts and the map, so output in any of these places
// counts as written. The log of the tools is left out on purpose: a run stopped by a bad block
// list has already called some of them.
bool nothingWritten(const Sandbox& box) {
    return !exists(box.dir + "/fonts") && !exists(box.dir + "/tex") &&
           !exists(box.dir + "/cjk.map") && !exists(box.dir + "/cjk.blocks");
}

TEST(UnicodeRun, ConfigOnlyWritesEveryFileForTheListedBlocks) {
    Sandbox box = makeSandbox();
    RunResult r = runHzplanes(box, {"-utf8", "-v", "-f", "simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // With -v the commands for the two listings are shown. The markers number the blocks in the
    // order listed, so block 020b appears as [3].
    EXPECT_EQ(r.err,
              "simsun.ttf\nttf2pfb -list-blocks -pid 3 -eid 3 simsun.ttf\n"
              "ttf2pfb -list-vertical -pid 3 -eid 3  -force Unicode  -face 0 simsun.ttf\n"
              "Processing unisong\n[1][2][3]");
    // Even with -f the font is examined: ftdump finds its encoding, the first listing gives the
    // face and the blocks, and the second passes that face on. This order can't change, as each
    // call needs what the one before it found.
    EXPECT_EQ(readFile(box.dir + "/tools.log"),
              "ftdump [simsun.ttf]\nttf2pfb [-list-blocks] [-pid] [3] [-eid] [3] [simsun.ttf]\n"
              "ttf2pfb [-list-vertical] [-pid] [3] [-eid] [3] [-force] [Unicode] [-face] [0] "
              "[simsun.ttf]\n");
    EXPECT_FALSE(exists(box.dir + "/cjk.blocks"));
    // A block within the BMP is named by two hex digits, one above it by four: 4e holds U+4E00 to
    // U+4EFF and 020b holds U+20B00 to U+20BFF. Three blocks with two lines each make six.
    EXPECT_EQ(readFile(box.dir + "/cjk.map"),
              "unisong00 SongPSUni00 <unisong00.pfb\n"
              "unisongsl00 SongPSUni00 \" .167 SlantFont \" < unisong00.pfb\n"
              "unisong4e SongPSUni4e <unisong4e.pfb\n"
              "unisongsl4e SongPSUni4e \" .167 SlantFont \" < unisong4e.pfb\n"
              "unisong020b SongPSUni020b <unisong020b.pfb\n"
              "unisongsl020b SongPSUni020b \" .167 SlantFont \" < unisong020b.pfb\n");
    EXPECT_EQ(firstLines(readFile(box.dir + "/pdftex/config/unisong.map"), 2),
              "unisong00 <unisong00.enc <simsun.ttf\nunisongsl00 <unisong00.enc <simsun.ttf\n");
    EXPECT_EQ(countLines(readFile(box.dir + "/dvipdfm/config/unisong.map")), 6);
    EXPECT_EQ(readFile(box.dir + "/cid-x.map"),
              "unisong@Unicode@ unicode :0:simsun.ttf\n"
              "unisongsl@Unicode@ unicode :0:simsun.ttf -s .167\n");
    // A GB 2312 map has no codes above the BMP to reach.
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
              "unisong@Unicode@    simsun.ttf  Pid = 3 Eid = 3\n"
              "unisongsl@Unicode@    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 3\n");
    EXPECT_EQ(readFile(box.dir + "/pdftex.cfg"), "map +unisong.map\n");
    // The Unicode family has a folder and an encoding of its own, UTF8 and C70, so it can stand
    // beside the GB files of the same face.
    EXPECT_EQ(readFile(box.dir + "/tex/latex/CJK/UTF8/c70song.fd"),
              songFontDefinition("uni", "C70"));
    // A C19 file would declare GBK planes the run never made.
    EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fd"));
    EXPECT_TRUE(exists(box.dir + "/fonts/type1/chinese/unisong"));
}

TEST(UnicodeRun, ConvertsEachBlockUnderItsOwnFontNames) {
    Sandbox box = makeSandbox();
    RunOptions unicodeFont;
    // A report of a Unicode map turns the encoding ID from 3 into 1 in the calls below. The option
    // -utf8 also works after the names, as the argument list above shows.
    unicodeFont.environment["FAKE_REPORT"] = "Windows Unicode\n";
    RunResult r = runHzplanes(box, {"simsun.ttf", "song", "-utf8"}, unicodeFont);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string log = readFile(box.dir + "/tools.log");
    // Three calls examine the font: ftdump and the two listings. Each of the three blocks then
    // takes five: ttf2pfb, t1asm, type1afm and afm2tfm twice, once upright and once slanted. That
    // makes 18.
    EXPECT_EQ(countLines(log), 3 + 3 * 5);
    // Block 020b is number 523, from the face the listing named; a Unicode
    // subfont carries no UniqueID.
    EXPECT_EQ(linesWith(log, "unisong020b."),
              "ttf2pfb [-a] [-pid] [3] [-eid] [1] [-force] [Unicode] [-plane] [523] "
              "[-face] [0] [-f] [SongPSUni] [simsun.ttf] [-o] [unisong020b.ps]\n"
              "t1asm [-b] [unisong020b.ps]\n"
              "type1afm [unisong020b.pfb]\n"
              "afm2tfm [unisong020b.afm]\n"
              "afm2tfm [unisong020b.afm] [-s] [.167] [unisongsl020b.tfm]\n");
    // ttf2pk reaches block 020b only through the UCS-4 map.
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
              "unisong@Unicode@    simsun.ttf  Pid = 3 Eid = 10\n"
              "unisongsl@Unicode@    simsun.ttf  Slant = 0.167 Pid = 3 Eid = 10\n");
    for (const char* file :
         {"fonts/type1/chinese/unisong/unisong00.pfb", "fonts/type1/chinese/unisong/unisong4e.pfb",
          "fonts/tfm/chinese/unisong/unisongsl020b.tfm", "dvips/chinese/unisong/unisong020b.enc"})
        EXPECT_TRUE(exists(box.dir + "/" + file)) << file;
}

TEST(UnicodeRun, BmpOnlyFontKeepsItsUnicodeMapForTtf2pk) {
    Sandbox box = makeSandbox();
    RunOptions bmpFont;
    bmpFont.environment["FAKE_REPORT"] = "Windows Unicode\n";
    // ff is the last block of the BMP, U+FF00 to U+FFFF, so this list goes right up to the limit
    // without needing the UCS-4 map: Eid stays 1 instead of 10.
    bmpFont.environment["FAKE_BLOCKS"] = "face 0\n4e\nff\n";
    ASSERT_EQ(runHzplanes(box, {"-utf8", "-f", "simsun.ttf", "song"}, bmpFont).exitStatus, 0);
    EXPECT_EQ(firstLines(readFile(box.dir + "/ttfonts.map"), 1),
              "unisong@Unicode@    simsun.ttf  Pid = 3 Eid = 1\n");
}

// dvipdfmx and ttf2pk read the collection itself: their lines must name
// the face the subfonts were cut from.
TEST(UnicodeRun, RegistrationsNameTheFaceOfACollection) {
    Sandbox box = makeSandbox();
    RunOptions collection;
    collection.environment["FAKE_REPORT"] = "Windows Unicode\n";
    // Any face but 0 would do: face 0 gets no Fontindex in ttfonts.map, as the tests above show,
    // and couldn't prove that the number is carried over from the listing.
    collection.environment["FAKE_BLOCKS"] = "face 2\n4e\n020b\n";
    ASSERT_EQ(runHzplanes(box, {"-utf8", "-f", "simsun.ttf", "song"}, collection).exitStatus, 0);
    EXPECT_EQ(readFile(box.dir + "/cid-x.map"),
              "unisong@Unicode@ unicode :2:simsun.ttf\n"
              "unisongsl@Unicode@ unicode :2:simsun.ttf -s .167\n");
    // Fontindex comes before Slant and Pid, and both lines need it, as the slanted font is cut
    // from the same face.
    EXPECT_EQ(readFile(box.dir + "/ttfonts.map"),
              "unisong@Unicode@    simsun.ttf  Fontindex = 2 Pid = 3 Eid = 10\n"
              "unisongsl@Unicode@    simsun.ttf  Fontindex = 2 Slant = 0.167 Pid = 3 Eid = 10\n");
}

TEST(UnicodeRun, ClashingOptionsAreRefusedBeforeAnythingRuns) {
    const std::vector<std::vector<std::string>> cases = {
        {"-utf8", "-c"}, {"-gbk", "-utf8"}, {"-utf8", "-t"}, {"-t", "-utf8", "-gbk"}};
    for (const std::vector<std::string>& options : cases) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"simsun.ttf", "song"});
        SCOPED_TRACE(::testing::PrintToString(args));
        Sandbox box = makeSandbox();
        RunResult r = runHzplanes(box, args);
        EXPECT_EQ(r.exitStatus, 255);
        // The message names the clashing option that comes first, on whichever side of -utf8 it
        // stands. For -t -utf8 -gbk that is -t, and -gbk isn't mentioned.
        const std::string other = options[0] == "-utf8" ? options[1] : options[0];
        EXPECT_EQ(r.err, "hzplanes: -utf8 with " + other +
                             ": Unicode blocks fix the planes and hold both scripts; give -utf8 "
                             "without -c, -gbk and -t\n");
        // Refused on the arguments alone: no tool is called, and the name of the font, which opens
        // the messages of later stops, isn't printed either.
        EXPECT_FALSE(exists(box.dir + "/tools.log"));
        EXPECT_TRUE(nothingWritten(box));
    }
}

// A list that is not whole and well formed would make subfonts wrongly or
// leave some out; the run stops with one line and nothing written.
TEST(UnicodeRun, BadBlockListsStopTheRunWithNothingWritten) {
    struct Case {
        const char* what;
        std::map<std::string, std::string> environment;
        const char* message;
    };
    const Case cases[] = {
        {"garbage", {{"FAKE_BLOCKS", "Error\n"}}, "line 1: 'Error' does not name the face"},
        {"repeat", {{"FAKE_BLOCKS", "face 0\n30\n4e\n4e\n"}}, "line 4: '4e' comes twice"},
        {"out of range",
         {{"FAKE_BLOCKS", "face 0\n1100\n"}},
         "line 2: '1100' is not a block number"},
        {"none", {{"FAKE_BLOCKS", "face 0\n"}}, "names no block"},
        {"failed", {{"FAKE_LIST_STATUS", "1"}}, "ttf2pfb -list-blocks failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sandbox box = makeSandbox();
        RunOptions options;
        options.environment = c.environment;
        RunResult r = runHzplanes(box, {"-utf8", "simsun.ttf", "song"}, options);
        EXPECT_EQ(r.exitStatus, 255);
        const std::string lead = "simsun.ttf\nhzplanes: simsun.ttf: ";
        EXPECT_EQ(r.err.substr(0, lead.size()), lead) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Exactly two lines: the name of the font and one message. A run that went on after the
        // bad list, or complained again, would add more.
        EXPECT_EQ(countLines(r.err), 2) << r.err;
        EXPECT_TRUE(nothingWritten(box));
    }
}

}  // namespace
