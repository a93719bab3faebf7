// hzplanes-install's cutting of a Type 1 subfont down to the characters a
// document sets: a font of three glyphs written here as t1asm text, cut,
// then read back by t1disasm and drawn by Ghostscript.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "install/type1_cut.h"
#include "platform/file_tree.h"
#include "platform/shell.h"

namespace {

// One table of glyphs gives both the fonts and the expected results. fontSource writes the table,
// or a part of it, as text; Scratch has t1asm assemble that into a PFB; cutType1Font cuts it; and
// the result is compared with a font written from the start with only the kept glyphs. The tests
// are skipped without t1utils, while a missing Ghostscript leaves out only the drawing.
struct Glyph {
    int code;  // in the Encoding; -1: none
    const char* name;
    const char* program;
    // Follows from the program: A starts at 50 0, goes right to 450 0, then up and left to 250
    // 600, so its box is 50 0 450 600. It is empty for .notdef, which is not drawn.
    const char* box;  // the outline's bounding box, as Ghostscript rounds it
};

// B's outline takes Subrs 0 for its right side.
const Glyph kGlyphs[] = {
    {-1, ".notdef", "0 500 hsbw\n\tendchar", ""},
    {65, "A",
     "0 500 hsbw\n\t50 0 rmoveto\n\t400 0 rlineto\n\t-200 600 rlineto\n\tclosepath\n\tendchar",
     "50 0 450 600"},
    {66, "B",
     "0 500 hsbw\n\t100 0 rmoveto\n\t300 0 rlineto\n\t0 callsubr\n\t-300 0 rlineto\n"
     "\tclosepath\n\tendchar",
     "100 0 400 700"},
    {200, "C",
     "0 500 hsbw\n\t200 200 rmoveto\n\t100 0 rlineto\n\t0 100 rlineto\n\tclosepath\n\tendchar",
     "200 200 300 300"},
};

// The names a font defines for the start and end of a charstring and the
// end of a Subrs entry.
struct Spelling {
    const char* start;
    const char* end;
    const char* put;
};
const Spelling kLetters = {"RD", "ND", "NP"};
const Spelling kBars = {"-|", "|-", "|"};

// The font in t1asm's text, with the glyphs named (and their Encoding
// entries) only. The Notice names /Encoding, which must not be taken for
// the font's.
std::string fontSource(const Spelling& spelling, const std::set<std::string>& names) {
    // The names must come from kGlyphs, because their number becomes the size of the CharStrings
    // dictionary further down.
    std::string text =
        "%!PS-AdobeFont-1.0: HZCutTest 1.0\n%%Title: HZCutTest\n12 dict begin\n"
        "/FontInfo 2 dict dup begin\n/version (1.0) readonly def\n"
        "/Notice (Three glyphs \\(and .notdef\\) /Encoding) readonly def\nend readonly def\n"
        "/FontName /HZCutTest def\n/Encoding 256 array\n"
        "0 1 255 {1 index exch /.notdef put} for\n";
    std::string charStrings;
    for (const Glyph& glyph : kGlyphs) {
        if (names.count(glyph.name) == 0) continue;
        // .notdef has code -1 and needs no entry, since the loop above has already filled all 256
        // places with it.
        if (glyph.code >= 0) {
            text += "dup " + std::to_string(glyph.code) + " /" + glyph.name + " put\n";
        }
        // Collected apart, because the Encoding entries belong in the clear text before eexec and
        // the charstrings after Subrs in the encrypted part.
        charStrings += "/" + std::string(glyph.name) + " {\n\t" + glyph.program + "\n\t} " +
                       spelling.end + "\n";
    }
    text +=
        "readonly def\n/PaintType 0 def\n/FontType 1 def\n"
        "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 500 700} readonly def\n"
        "currentdict end\ncurrentfile eexec\ndup /Private 8 dict dup begin\n";
    text += "/" + std::string(spelling.start) + "{string currentfile exch readstring pop}" +
            "executeonly def\n/" + spelling.end + "{noaccess def}executeonly def\n/" +
            spelling.put + "{noaccess put}executeonly def\n";
    text += "/MinFeature{16 16}def\n/password 5839 def\n/BlueValues[]def\n/Subrs 1 array\n";
    // Subrs 0 is written whichever glyphs are named, so a cut that drops B is still expected to
    // keep it.
    text += "dup 0 {\n\t0 700 rlineto\n\treturn\n\t} " + std::string(spelling.put) + "\n" +
            spelling.end + "\n";
    // The size is the number of glyphs written, so a cut font matches only if its count was
    // lowered too: 2 when B and .notdef stay.
    text +=
        "2 index /CharStrings " + std::to_string(names.size()) + " dict dup begin\n" + charStrings;
    return text +
           "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
           "mark currentfile closefile\ncleartomark\n";
}

std::set<std::string> allNames() {
    std::set<std::string> names;
    for (const Glyph& glyph : kGlyphs) names.insert(glyph.name);
    return names;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Changes the first occurrence only. A text that is not found fails the test, so a case cannot
    // go on unnoticed with an unaltered font.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // a tool opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder for one test, removed afterwards, where t1utils and
// Ghostscript run.
struct Scratch {
    std::string path = makeUniqueFolder("", "type1-cut-test.");
    ~Scratch() { std::filesystem::remove_all(path); }

    std::string assembled(const std::string& source) const {
        writeBytes(path + "/font.txt", source);
        // One Scratch serves several fonts. With the previous output gone, a failed t1asm gives
        // empty bytes here instead of the font before; disassembled does the same for its text.
        std::remove((path + "/font.pfb").c_str());
        EXPECT_EQ(run("t1asm -b %s %s", {path + "/font.txt", path + "/font.pfb"}), 0);
        return readBytes(path + "/font.pfb");
    }

    std::string disassembled(const std::string& pfb) const {
        writeBytes(path + "/in.pfb", pfb);
        std::remove((path + "/out.txt").c_str());
        EXPECT_EQ(run("t1disasm %s %s", {path + "/in.pfb", path + "/out.txt"}), 0);
        return readBytes(path + "/out.txt");
    }

    // What Ghostscript makes of the font: its name, the number of its
    // CharStrings and the box of the outline drawn for each code.
    std::string drawn(const std::string& pfb, const std::vector<int>& codes) const {
        writeBytes(path + "/drawn.pfb", pfb);
        // At 1000 units, the font matrix of 0.001 makes one glyph unit one unit of user space, so
        // the boxes print in the numbers of kGlyphs.
        std::string program = "(" + path +
                              "/drawn.pfb) (r) file .loadfont\n"
                              "/HZCutTest findfont dup /FontName get =only ( ) print\n"
                              "dup /CharStrings get length =only\n1000 scalefont setfont\n";
        for (int code : codes) {
            // The code goes in as one raw byte between parentheses, without escaping. That suits
            // 65, 66 and 200, but not the codes of a parenthesis or backslash.
            program += "newpath 0 0 moveto (" + std::string(1, static_cast<char>(code)) +
                       ") false charpath pathbbox 4 array astore\n"
                       "{( ) print round cvi =only} forall\n";
        }
        writeBytes(path + "/drawn.ps", program);
        std::string output;
        // NOSAFER lets the program open the font by its path, which Ghostscript's file access
        // limits could otherwise refuse.
        EXPECT_EQ(
            runForOutput(composeToolCommand("gs -q -dNODISPLAY -dBATCH -dNOPAUSE -dNOSAFER %s",
                                            {path + "/drawn.ps"}),
                         output),
            0);
        return output;
    }

    static int run(const char* line, const std::vector<std::string>& values) {
        return runShellCommand(composeToolCommand(line, values));
    }
};

bool haveT1utils() { return !findProgram("t1asm").empty() && !findProgram("t1disasm").empty(); }

TEST(InstallType1Cut, OnlyTheGlyphsOfTheKeptCodesAndNotdefStay) {
    if (!haveT1utils()) GTEST_SKIP() << "no t1asm or t1disasm";
    struct Case {
        const char* what;
        Spelling spelling;
        std::set<int> codes;
        std::set<std::string> glyphs;
    };
    // Code 67 has no entry of its own in the Encoding, so asking for it adds no glyph beside B.
    // With no codes at all, the font is still valid and holds .notdef alone.
    const Case cases[] = {
        {"one code; a code the Encoding leaves to .notdef", kLetters, {66, 67}, {"B"}},
        {"two codes, in a font spelling RD and ND -| and |-", kBars, {65, 200}, {"A", "C"}},
        {"no codes", kLetters, {}, {}},
    };
    Scratch scratch;
    // With an empty path, the file names built from it would point into the root folder.
    ASSERT_FALSE(scratch.path.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string pfb = scratch.assembled(fontSource(c.spelling, allNames()));
        std::string cut;
        std::string problem;
        ASSERT_TRUE(cutType1Font(pfb, c.codes, cut, problem)) << problem;
        EXPECT_EQ(problem, "");
        std::set<std::string> kept = c.glyphs;
        kept.insert(".notdef");
        // Everything else as it was: the same text as the font written with
        // those glyphs only.
        EXPECT_EQ(scratch.disassembled(cut),
                  scratch.disassembled(scratch.assembled(fontSource(c.spelling, kept))));
        if (findProgram("gs").empty()) continue;
        // For the first case this becomes "HZCutTest 2 100 0 400 700": the name, B and .notdef
        // counted, then B's box.
        std::string expected = "HZCutTest " + std::to_string(kept.size());
        std::vector<int> codes;
        for (const Glyph& glyph : kGlyphs) {
            if (c.glyphs.count(glyph.name) == 0) continue;
            // Codes and boxes are gathered in the same pass, so both follow the order of kGlyphs.
            codes.push_back(glyph.code);
            expected += std::string(" ") + glyph.box;
        }
        EXPECT_EQ(scratch.drawn(cut, codes), expected);
    }
}

TEST(InstallType1Cut, KeepingEveryCodeGivesTheSameBytes) {
    if (!haveT1utils()) GTEST_SKIP() << "no t1asm or t1disasm";
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string pfb = scratch.assembled(fontSource(kLetters, allNames()));
    std::set<int> everyCode;
    // Most of these codes lead to .notdef; they must neither add nor remove anything.
    for (int code = 0; code < 256; ++code) everyCode.insert(code);
    std::string cut;
    std::string problem;
    ASSERT_TRUE(cutType1Font(pfb, everyCode, cut, problem)) << problem;
    EXPECT_EQ(cut, pfb) << "the eexec lead bytes, Subrs and trailer are kept as they are";
}

TEST(InstallType1Cut, WhatIsNotAFontToCutIsRefused) {
    if (!haveT1utils()) GTEST_SKIP() << "no t1asm or t1disasm";
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string source = fontSource(kLetters, allNames());
    const std::string pfb = scratch.assembled(source);
    // This and notdef below repeat fontSource's output to the letter; if its layout changes,
    // replaced no longer finds them.
    const std::string encoding = "dup 65 /A put\ndup 66 /B put\ndup 200 /C put\nreadonly def\n";
    const std::string notdef = "/.notdef {\n\t0 500 hsbw\n\tendchar\n\t} ND\n";
    struct Case {
        std::string font;
        // Only the beginning is compared, since some messages go on with a byte position that
        // depends on the font.
        std::string problem;  // how it begins
    };
    // Each font differs from a good one in one respect. A PFB ends with a two-byte end marker, so
    // dropping two bytes leaves its segments whole and the problem is reported where the marker
    // would begin: byte 998 for a font of 1000.
    const Case cases[] = {
        {source, "not a PFB file"},
        {pfb.substr(0, pfb.size() / 2), "cut off in the segment at byte "},
        {pfb.substr(0, pfb.size() - 2), "cut off at byte " + std::to_string(pfb.size() - 2)},
        {scratch.assembled(replaced(source, "/CharStrings", "/Glyphs")), "no /CharStrings"},
        {scratch.assembled(replaced(source, "currentfile eexec\n", "")), "no binary eexec segment"},
        {scratch.assembled(replaced(
             source, "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n" + encoding,
             "/Encoding StandardEncoding def\n")),
         "an Encoding that is not an array"},
        {scratch.assembled(replaced(source, "dup 66 /B put", "dup 66 B put")),
         "an Encoding entry not of the form dup CODE /name put"},
        {scratch.assembled(replaced(source, notdef, "")), "no .notdef among the CharStrings"},
        {scratch.assembled(replaced(source, "} ND\n/B", "} noaccess def\n/B")),
         "a CharStrings entry not of the form /name LEN RD ... ND"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.problem);
        // Filled beforehand, to show that a refusal empties the output and does not merely leave
        // it alone.
        std::string cut = "stale";
        std::string problem;
        // Code 65 is one the unaltered font has, so the refusal comes from the font and not from
        // the codes.
        EXPECT_FALSE(cutType1Font(c.font, {65}, cut, problem));
        EXPECT_EQ(problem.substr(0, c.problem.size()), c.problem) << problem;
        EXPECT_EQ(cut, "");
    }
}

}  // namespace
