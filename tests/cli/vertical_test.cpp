// The vertical subfont and the .fdx of a run whose planes follow an
// encoding of the CJK package, against the fake tools: ttf2pfb's listing
// decides what they hold.
#include <gtest/gtest.h>

#include "cli_harness.h"

namespace {

// The size test must come first: for a text shorter than end, such as the empty text of a missing
// file, the unsigned difference would wrap and compare would throw instead of the check failing.
bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Two forms: the ideographic comma at plane 1 slot 2, a bracket of plane
// 0x30 (a Unicode block) or plane 3.
const char* const kTwoForms = "face 0\nembox 880 -120\n1 2 3001 gsub\n3 12 300C made\n";

// Passes the list on unchecked, so that a test can also hand the fake tool a malformed one. The
// status is text because it travels as an environment variable.
RunOptions listing(const std::string& list, const std::string& status = "0") {
    RunOptions options;
    options.environment["FAKE_VERTICAL"] = list;
    options.environment["FAKE_VERTICAL_STATUS"] = status;
    return options;
}

TEST(VerticalSubfont, IsTheRunsLastSubfontInEveryMap) {
    Sandbox box = makeSandbox();
    RunResult r = runHzplanes(box, {"-v", "-c", "-gbk", "simsun.ttf", "song"}, listing(kTwoForms));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The run counts 95 subfonts, as the message for an incomplete one further down also shows, so
    // the number [95] marks the vertical subfont as the last. The commands are on standard error
    // because of -v.
    EXPECT_NE(r.err.find("[95]ttf2pfb -a -pid 3 -eid 3 -gbk -force UGBK \t-vertical -c -face 0 "
                         "-f SongPS simsun.ttf -o gbksongv.ps\nt1asm -b gbksongv.ps > gbksongv.pfb\n"),
              std::string::npos)
        << r.err;
    // The slanted variant has a .tfm of its own but no .pfb: the map lines below slant
    // gbksongv.pfb by .167 instead.
    for (const char* file : {"fonts/type1/chinese/gbksong/gbksongv.pfb",
                             "fonts/afm/chinese/gbksong/gbksongv.afm",
                             "fonts/tfm/chinese/gbksong/gbksongv.tfm",
                             "fonts/tfm/chinese/gbksong/gbksongslv.tfm"}) {
        EXPECT_TRUE(exists(box.dir + "/" + file)) << file;
    }
    // Matching the end of the file, not just a part of it, is what proves the order: an entry
    // written after the vertical ones fails the test.
    EXPECT_TRUE(endsWith(readFile(box.dir + "/pdftex/config/gbksong.map"),
                         "gbksongv SongPSv <gbksongv.pfb\n"
                         "gbksongslv SongPSv \" .167 SlantFont \" <gbksongv.pfb\n"));
    EXPECT_TRUE(endsWith(readFile(box.dir + "/dvipdfm/config/gbksong.map"),
                         "gbksongv none gbksongv\ngbksongslv none gbksongv -s .167\n"));
    // The texts are compared to the byte, and the slanted line differs here from the pdftex map:
    // cjk.map has a blank after the "<".
    EXPECT_TRUE(endsWith(readFile(box.dir + "/cjk.map"),
                         "gbksongv SongPSv <gbksongv.pfb\n"
                         "gbksongslv SongPSv \" .167 SlantFont \" < gbksongv.pfb\n"));
}

TEST(VerticalSubfont, ExtendedDefinitionReplacesEachFormInEveryShape) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(runHzplanes(box, {"-c", "-gbk", "simsun.ttf", "song"}, listing(kTwoForms)).exitStatus,
              0);
    const std::string fdx = readFile(box.dir + "/tex/latex/CJK/GB/c19song.fdx");
    // The slot in the vertical subfont is the form's place in the listing, counted from 0: "3 12
    // 300C" comes second, so m/n/03/12 selects symbol 1. The height .88em is also the package's
    // own value, so it is the offset, .5em here against .6em without an em box, that shows the
    // embox line was used.
    for (const char* line : {"\\CJKvdef{fullheight}{1em}\n", "\\CJKvdef{height}{.88em}\n",
                             "\\CJKvdef{offset}{.5em}\n",
                             "\\CJKvdef{m/n/01/2}{\\def\\CJK@plane{v}\\selectfont\\CJKsymbol{0}}\n",
                             "\\CJKvlet{bx/sl/01/2}{m/n/01/2}\n",
                             "\\CJKvdef{m/n/03/12}{\\def\\CJK@plane{v}\\selectfont\\CJKsymbol{1}}\n",
                             "\\CJKvlet{m/it/03/12}{m/n/03/12}\n"}) {
        EXPECT_NE(fdx.find(line), std::string::npos) << line << fdx;
    }
    EXPECT_EQ(fdx.find("CJK@cmap"), std::string::npos) << "only CJKutf8 asks for a ToUnicode hook";
}

TEST(VerticalSubfont, UnicodeFamilyNamesBlocksInHexAndHooksItsText) {
    Sandbox box = makeSandbox();
    ASSERT_EQ(
        runHzplanes(box, {"-utf8", "simsun.ttf", "song"},
                    listing("face 0\nembox none\n48 1 3001 gsub\n48 12 300C form\n"))
            .exitStatus,
        0);
    const std::string fdx = readFile(box.dir + "/tex/latex/CJK/UTF8/c70song.fdx");
    // No em box in the font: the CJK package's own values.
    EXPECT_NE(fdx.find("\\CJKvdef{height}{.88em}\n\\CJKvdef{offset}{.6em}\n"), std::string::npos);
    // The listing gives the plane in decimal and a Unicode family names it in hex, so plane 48
    // becomes 30, while slot 12 stays as it is.
    EXPECT_NE(fdx.find("\\CJKvdef{m/n/30/12}{\\def\\CJK@plane{v}\\selectfont\\CJKsymbol{1}}\n"),
              std::string::npos)
        << fdx;
    EXPECT_NE(fdx.find("\\csname CJK@cmap@songv\\endcsname"), std::string::npos);
    // The codes 00 and 01 are the forms' slots in the vertical subfont, mapped back to the
    // characters they stand for, U+3001 and U+300C. The leading 2 is the number of pairs and must
    // match them.
    EXPECT_NE(fdx.find("2\\space beginbfchar\\space <00>\\space <3001>\\space <01>\\space "
                       "<300C>\\space endbfchar"),
              std::string::npos)
        << fdx;
}

TEST(VerticalSubfont, NoFormsMakeNoSubfontButTheExtendedDefinition) {
    Sandbox box = makeSandbox();
    RunResult r = runHzplanes(box, {"-c", "simsun.ttf", "song"});
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err.find("[36]"), std::string::npos) << r.err;
    EXPECT_FALSE(exists(box.dir + "/fonts/type1/chinese/gbsong/gbsongv.pfb"));
    // readFile gives an empty text for a missing file, so finding the height also proves that the
    // .fdx was written.
    EXPECT_NE(readFile(box.dir + "/tex/latex/CJK/GB/c10song.fdx").find("{height}{.88em}"),
              std::string::npos);
}

// The lead-byte planes follow no encoding: no listing, nothing vertical.
TEST(VerticalSubfont, LeadBytePlanesHaveNone) {
    Sandbox box = makeSandbox();
    // The fake tool has two forms to offer here, so a missing vertical subfont comes from the
    // run's choice of planes and not from an empty listing.
    ASSERT_EQ(runHzplanes(box, {"-gbk", "simsun.ttf", "song"}, listing(kTwoForms)).exitStatus, 0);
    EXPECT_EQ(readFile(box.dir + "/tools.log").find("-list-vertical"), std::string::npos);
    EXPECT_FALSE(exists(box.dir + "/fonts/type1/chinese/gbksong/gbksongv.pfb"));
}

// A listing that fails or can't be read leaves the run without its
// vertical subfont and .fdx, and the run says so.
TEST(VerticalSubfont, UnreadableListingIsAnIncompleteSubfont) {
    struct Case {
        const char* name;
        std::string list;
        std::string status;
        const char* said;
    };
    // Each list breaks one rule: "garbage" lacks the fourth word of a form, "descending" puts slot
    // 1 of plane 1 after slot 2, and "cut off" ends inside its second line. "failed" has a good
    // list, so there the exit status alone must be enough to reject it.
    const Case cases[] = {
        {"failed", kTwoForms, "1", "ttf2pfb -list-vertical failed"},
        {"garbage", "face 0\nembox 880 -120\n1 2 3001\n", "0", "line 3: '1 2 3001' is not a"},
        {"descending", "face 0\nembox 880 -120\n1 2 3001 gsub\n1 1 2014 made\n", "0",
         "out of ascending order"},
        {"cut off", "face 0\nembox 880", "0", "line 2: 'embox 880' is cut off"},
    };
    for (const Case& c : cases) {
        Sandbox box = makeSandbox();
        RunResult r = runHzplanes(box, {"-c", "-gbk", "simsun.ttf", "song"},
                                  listing(c.list, c.status));
        // The checks don't stop at the first failure, so one run reports on all the cases; c.name
        // tells them apart.
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_NE(r.err.find("! 1 of 95 subfonts incomplete: gbksongv\n"), std::string::npos)
            << c.name << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << r.err;
        EXPECT_NE(r.err.find(": no .fdx written\n"), std::string::npos) << c.name;
        EXPECT_FALSE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fdx")) << c.name;
        // The .fd doesn't depend on the listing, so it must be there even though the run ends with
        // status 1.
        EXPECT_TRUE(exists(box.dir + "/tex/latex/CJK/GB/c19song.fd")) << c.name;
        EXPECT_EQ(readFile(box.dir + "/cjk.map").find("gbksongv"), std::string::npos) << c.name;
    }
}

}  // namespace
