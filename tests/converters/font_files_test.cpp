// What the pipeline does with ttf2pfb's and type1afm's files: t1asm and
// t1disasm, FreeType and Ghostscript, afm2tfm and tftopl all take them.
#include <ft2build.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TYPE1_TABLES_H

#include "outline_compare.h"
#include "support.h"

namespace {

// A plane to convert through the Unicode cmap. It has no encoding field because SetUp always asks
// for encoding 1.
struct FileCase {
    const char* label;
    const char* font;
    bool gbk, compact;
    int plane;
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.label; }

const FileCase kCases[] = {
    {"FullPlane", "gbsn00lp", true, true, 48},
    {"PlaneWithoutGlyphs", "gbsn00lp", true, true, 1},
    {"CompositeAndEmptyGlyphs", "quad.ttf", true, true, 1},
    {"CffOutlines", "cubic.otf", true, true, 1},
};

// Splits at any run of white space, so texts compared through it may differ in line breaks and
// spacing.
std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

// One character line of an AFM file. The box holds left, bottom, right and top, and four zeros
// stand for a glyph without an outline. A code of -1 is AFM's mark for a glyph outside the
// encoding.
struct AfmChar {
    int code = -1;
    long width = 0;
    std::string name;
    long box[4] = {0, 0, 0, 0};
};

struct Afm {
    std::map<std::string, std::string> keys;
    std::vector<AfmChar> chars;
    // Stays -1 when the file has no StartCharMetrics line, which can never equal the number of
    // characters read.
    int declaredChars = -1;
};

// Reads line by line and sorts by the first word. Lines that are neither character metrics nor
// their count go into keys, where a repeated key keeps its last value and a key without a value is
// stored with an empty one.
Afm parseAfm(const std::string& text) {
    Afm afm;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string key;
        fields >> key;
        if (key == "C") {
            AfmChar c;
            std::string semicolon, tag;
            // Takes the fields by position and drops the tags, so their order matters: "C 65 ; WX
            // 722 ; N A ; B 14 0 654 718 ;" gives code 65, width 722, name A and the box 14 0 654
            // 718.
            fields >> c.code >> semicolon >> tag >> c.width >> semicolon >> tag >> c.name >>
                semicolon >> tag >> c.box[0] >> c.box[1] >> c.box[2] >> c.box[3];
            afm.chars.push_back(c);
        } else if (key == "StartCharMetrics") {
            fields >> afm.declaredChars;
        } else if (!key.empty()) {
            // Skips the space after the key but keeps those inside the value, as in a full name of
            // several words.
            std::string rest;
            std::getline(fields >> std::ws, rest);
            afm.keys[key] = rest;
        }
    }
    return afm;
}

// Character code -> width in design size units, from tftopl's listing.
std::map<int, double> tfmWidths(const std::string& propertyList) {
    std::map<int, double> widths;
    std::istringstream in(propertyList);
    // Carries the code from a CHARACTER line to the CHARWD line that follows within the same
    // entry.
    int code = -1;
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string tag, kind, value;
        fields >> tag >> kind >> value;
        // tftopl writes letters and digits as themselves and other codes in octal, so "C A" and "O
        // 101" both mean 65.
        if (tag == "(CHARACTER")
            code =
                kind == "C" ? static_cast<unsigned char>(value[0]) : std::stoi(value, nullptr, 8);
        // The value still has its closing parenthesis, as in "0.722)", which is cut off before the
        // conversion.
        if (tag == "(CHARWD") widths[code] = std::stod(value.substr(0, value.find(')')));
    }
    return widths;
}

// Returns an empty string when FreeType has no entry for the code, as for a font that names a
// predefined encoding instead of listing an array.
std::string encodingEntry(FT_Face face, int code) {
    char name[256] = "";
    FT_Long size = FT_Get_PS_Font_Value(face, PS_DICT_ENCODING_ENTRY, code, name, sizeof name);
    return size > 0 ? name : "";
}

// Every character line against FreeType's reading of the font: name and
// code, advance width, and the exact box of the curves rounded outwards.
void expectGlyphMetricsMatch(const Afm& afm, FT_Face face) {
    // Slot 0 must yield a name before the font counts as having its own array. Otherwise the
    // comparison of encoding entries is left out for the whole font.
    bool encodingArray = FT_Get_PS_Font_Value(face, PS_DICT_ENCODING_TYPE, 0, nullptr, 0) > 0 &&
                         !encodingEntry(face, 0).empty();
    for (const AfmChar& c : afm.chars) {
        SCOPED_TRACE(c.name);
        // FreeType answers 0 both for an unknown name and for .notdef, so 0 is accepted only under
        // that name.
        FT_UInt glyph = FT_Get_Name_Index(face, c.name.c_str());
        ASSERT_TRUE(glyph != 0 || c.name == ".notdef");
        if (encodingArray && c.code >= 0) EXPECT_EQ(encodingEntry(face, c.code), c.name);
        EXPECT_EQ(c.width, advanceWidth(face, glyph));
        // FreeType's box is good to 1/1024 unit at 16000 pixels per em.
        ASSERT_EQ(FT_Set_Char_Size(face, 0, 16000 * 64, 72, 72), 0);
        // Hinting would move points to the pixel grid and change the box being measured.
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING), 0);
        // Stays all zero for a glyph without points, which is also the box expected in its AFM
        // line.
        FT_BBox box{};
        if (face->glyph->outline.n_points > 0) FT_Outline_Get_BBox(&face->glyph->outline, &box);
        // 16000 pixels for an em of 1000 units make 16 pixels per unit, each split into 64 parts:
        // 1024 steps per unit. The slack of two steps is about 0.002 unit.
        const double unit = 16 * 64.0, slack = 2 / unit;
        const double exact[4] = {box.xMin / unit, box.yMin / unit, box.xMax / unit,
                                 box.yMax / unit};
        for (int i = 0; i < 4; ++i) {
            // Left and bottom round down, right and top round up. A value close to a whole number
            // may go either way: a left edge of 10.001 accepts 9 and 10, while 10.5 accepts only
            // 10.
            auto outward = [i](double v) { return i < 2 ? std::floor(v) : std::ceil(v); };
            EXPECT_GE(c.box[i], outward(exact[i] - slack)) << "box entry " << i;
            EXPECT_LE(c.box[i], outward(exact[i] + slack)) << "box entry " << i;
        }
    }
}

// Converts the plane afresh for each test, so the tests share no files and can run in any order.
class FontFiles : public testing::TestWithParam<FileCase> {
protected:
    // A skip here also keeps the test body from running, so the bodies can rely on out and
    // fontName being set.
    void SetUp() override {
        const FileCase& c = GetParam();
        font = std::string(c.font) == "gbsn00lp" ? gbsn00lpPath() : testFontPath(c.font);
        if (font.empty()) GTEST_SKIP() << c.font << " is not available";
        // All five tools are required for each test, including the tests that call only one of
        // them.
        for (const char* tool : {"t1asm", "t1disasm", "gs", "afm2tfm", "tftopl"})
            if (!programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
        request = PlaneRequest{font, 1, c.gbk, c.compact, c.plane};
        out = makePlane(request, dir.path);
        // The name that the font must carry: the requested name followed by the suffix of the
        // plane.
        fontName = request.name + suffixOf(request);
    }
    std::string font;
    // Holds the files that out names, so it has to live as long as the fixture.
    ScratchDir dir;
    PlaneRequest request;
    PlaneOutput out;
    std::string fontName;
};

// The clear-text segments of a PFB file (type 1), joined.
std::string pfbText(const std::string& pfb) {
    std::string text;
    // Each segment starts with 0x80, a type byte and a four-byte length. The cast matters where
    // char is signed, since 0x80 would then read as -128. The end marker has no length, so at the
    // end of a file the size test already stops the loop.
    for (size_t at = 0; at + 6 <= pfb.size() && static_cast<unsigned char>(pfb[at]) == 0x80;) {
        int type = pfb[at + 1];
        size_t length = 0;
        // The length is stored with its lowest byte first, so it is built from the last byte down:
        // 34 12 00 00 gives 0x1234.
        for (int i = 3; i >= 0; --i)
            length = length << 8 | static_cast<unsigned char>(pfb[at + 2 + i]);
        // Binary segments, type 2, are stepped over; they hold the encrypted part of the font.
        if (type == 1) text += pfb.substr(at + 6, length);
        if (type == 3) break;
        at += 6 + length;
    }
    return text;
}

TEST_P(FontFiles, AssembleIntoACompleteProgramAndDisassembleBack) {
    CommandResult back = runCommand("t1disasm " + shellQuoted(out.pfb));
    ASSERT_EQ(back.status, 0) << back.errors;
    // Compared word by word, because the disassembler may lay the program out differently.
    EXPECT_EQ(words(back.output), words(readFile(out.ps)));
    // dvips and pdfTeX read a font up to the trailer after the zeros.
    std::vector<std::string> trailer = words(pfbText(readFile(out.pfb)));
    ASSERT_GE(trailer.size(), 2u);
    EXPECT_EQ(trailer.back(), "cleartomark");
    // The word before cleartomark must consist of zeros alone. The size check above keeps this
    // index in range.
    EXPECT_EQ(trailer[trailer.size() - 2].find_first_not_of('0'), std::string::npos);
}

TEST_P(FontFiles, FreeTypeAndGhostscriptLoadAndDrawTheFont) {
    OpenFace type1(out.pfb);
    ASSERT_EQ(type1.error, 0);
    EXPECT_EQ(std::string(FT_Get_Postscript_Name(type1.face)), fontName);
    PS_FontInfoRec info;
    EXPECT_EQ(FT_Get_PS_Font_Info(type1.face, &info), 0);

    // Shows all 256 codes, which runs every charstring of the font.
    std::string program =
        "(" + out.pfb + ") (r) file .loadfont /" + fontName +
        " findfont 50 scalefont setfont 0 1 255 { 1 string dup 0 4 -1 roll put 20 20 moveto show }"
        " for showpage";
    // The nullpage device produces no output file, and NOSAFER lets the program open the font by
    // its path.
    CommandResult shown = runCommand("gs -q -dBATCH -dNOPAUSE -dNOSAFER -sDEVICE=nullpage -c " +
                                     shellQuoted(program));
    EXPECT_EQ(shown.status, 0) << shown.output << shown.errors;
    // Any message on either stream fails the test, even when Ghostscript exits with status 0.
    EXPECT_EQ(shown.output + shown.errors, "");
}

TEST_P(FontFiles, EncodingFileNamesTheFontsEncoding) {
    std::vector<std::string> tokens = words(readFile(out.enc));
    // The name, the opening bracket, 256 glyph names, the closing bracket and "def" make 260
    // words, so the glyph for code n is word n + 2.
    ASSERT_EQ(tokens.size(), 256u + 4);
    EXPECT_EQ(tokens[0].front(), '/');
    EXPECT_EQ(tokens[1], "[");
    EXPECT_EQ(tokens[258], "]");
    EXPECT_EQ(tokens[259], "def");
    OpenFace type1(out.pfb);
    ASSERT_EQ(type1.error, 0);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(tokens[2 + code], "/" + encodingEntry(type1.face, code)) << code;
}

TEST_P(FontFiles, AfmDescribesTheFontAndAfm2tfmTakesIt) {
    CommandResult made = runCommand(shellQuoted(type1afmPath()) + " " + shellQuoted(out.pfb));
    ASSERT_EQ(made.status, 0) << made.errors;
    // The AFM is expected beside the font, with ".afm" in place of the four characters ".pfb".
    std::string base = out.pfb.substr(0, out.pfb.size() - 4);
    Afm afm = parseAfm(readFile(base + ".afm"));
    EXPECT_EQ(afm.keys["StartFontMetrics"].substr(0, 2), "2.");
    EXPECT_EQ(afm.keys["FontName"], fontName);
    EXPECT_EQ(afm.keys["EncodingScheme"], "FontSpecific");
    // Looks with count because operator[] would insert a missing key. For the same reason FontBBox
    // is read by value only after this loop.
    for (const char* key :
         {"FullName", "FamilyName", "Weight", "ItalicAngle", "IsFixedPitch", "FontBBox",
          "UnderlinePosition", "UnderlineThickness", "Ascender", "Descender"})
        EXPECT_EQ(afm.keys.count(key), 1u) << key;
    EXPECT_EQ(afm.declaredChars, static_cast<int>(afm.chars.size()));

    OpenFace type1(out.pfb);
    ASSERT_EQ(type1.error, 0);
    expectGlyphMetricsMatch(afm, type1.face);
    // Collects the widths by code, for the comparison with both TFM files below.
    std::map<int, long> widthOf;
    for (const AfmChar& c : afm.chars) {
        EXPECT_GE(c.code, 0) << c.name;  // every glyph of a plane sits in a slot
        widthOf[c.code] = c.width;
    }

    // Joins the boxes of all glyphs with an outline: 10 -20 500 700 and 30 0 900 650 give 10 -20
    // 900 700. A plane without outlines keeps four zeros, and both the AFM and the font must then
    // say the same.
    long glyphsBox[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < afm.chars.size(); ++i) {
        const long* b = afm.chars[i].box;
        if (b[0] == b[2] && b[1] == b[3]) continue;  // no outline
        // Four zeros mean that nothing has been joined yet. The first box is copied whole, as a
        // minimum taken against zero would pull the left edge of 10 to 0.
        bool first = glyphsBox[0] == glyphsBox[2] && glyphsBox[1] == glyphsBox[3];
        for (int k = 0; k < 4; ++k)
            glyphsBox[k] =
                first ? b[k]
                      : (k < 2 ? std::min(glyphsBox[k], b[k]) : std::max(glyphsBox[k], b[k]));
    }
    std::ostringstream fontBox;
    fontBox << glyphsBox[0] << " " << glyphsBox[1] << " " << glyphsBox[2] << " " << glyphsBox[3];
    EXPECT_EQ(afm.keys["FontBBox"], fontBox.str());
    const FT_BBox& declared = type1.face->bbox;  // the FontBBox that ttf2pfb wrote
    EXPECT_EQ(std::vector<long>({declared.xMin, declared.yMin, declared.xMax, declared.yMax}),
              std::vector<long>(glyphsBox, glyphsBox + 4));

    // afm2tfm runs inside the folder and writes its result there, so it gets the bare name.
    std::string name = base.substr(base.rfind('/') + 1);
    CommandResult upright =
        runCommand("cd " + shellQuoted(dir.path) + " && afm2tfm " + name + ".afm");
    CommandResult slanted = runCommand("cd " + shellQuoted(dir.path) + " && afm2tfm " + name +
                                       ".afm -s .167 " + name + "sl.tfm");
    EXPECT_EQ(upright.status, 0);
    EXPECT_EQ(upright.errors, "");  // no warning
    EXPECT_EQ(slanted.status, 0);
    EXPECT_EQ(slanted.errors, "");
    // Slanting moves the outlines but not the advance widths, so both files must match the same
    // numbers.
    for (const std::string& tfm : {name + ".tfm", name + "sl.tfm"}) {
        CommandResult listing = runCommand("tftopl " + shellQuoted(dir.path + "/" + tfm));
        ASSERT_EQ(listing.status, 0) << listing.errors;
        std::map<int, double> widths = tfmWidths(listing.output);
        // Equal counts show that no character was lost or added on the way into the TFM file.
        EXPECT_EQ(widths.size(), widthOf.size()) << tfm;
        // TFM widths are fractions of the design size, so 0.5 stands for 500 AFM units. The small
        // tolerance allows for their fixed-point rounding.
        for (const auto& entry : widthOf)
            EXPECT_NEAR(widths[entry.first] * 1000, entry.second, 0.01) << tfm;
    }
}

INSTANTIATE_TEST_SUITE_P(Planes, FontFiles, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FileCase>& info) {
                             return info.param.label;
                         });

// type1afm reads fonts other than ttf2pfb's too: one with the standard
// encoding and, made from it, one with its own encoding array whose
// charstrings call the hint replacement Subrs.
TEST(Type1afmOnOtherFonts, ListsWhatFreeTypeReads) {
    const std::string urw = "/usr/share/fonts/X11/Type1/NimbusSans-Regular.pfb";
    if (!fileExists(urw)) GTEST_SKIP() << urw << " is not installed";
    for (const char* tool : {"t1asm", "t1disasm"})
        if (!programOnPath(tool)) GTEST_SKIP() << tool << " is not installed";
    ScratchDir dir;
    // Works on a copy because type1afm writes the AFM next to its input, which would otherwise be
    // the system's font folder.
    std::string standard = dir.path + "/standard.pfb", custom = dir.path + "/custom.pfb";
    runCommand("cp " + shellQuoted(urw) + " " + shellQuoted(standard));
    std::string program = runCommand("t1disasm " + shellQuoted(urw)).output;
    // Every slot starts as .notdef; the loop below then puts ten glyphs at codes 65 to 74, from A
    // to ampersand.
    std::string array = "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\n";
    const char* names[] = {"A", "B", "O", "S", "a", "g", "s", "zero", "eight", "ampersand"};
    for (size_t i = 0; i < sizeof names / sizeof *names; ++i)
        array += "dup " + std::to_string(65 + i) + " /" + names[i] + " put\n";
    // The text must match exactly, line break included. Without this check a changed font would
    // reach replace with an invalid position.
    size_t at = program.find("/Encoding StandardEncoding def\n");
    ASSERT_NE(at, std::string::npos);
    program.replace(at, std::strlen("/Encoding StandardEncoding def\n"), array + "readonly def\n");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // t1asm reads it.
    std::ofstream(dir.path + "/custom.raw") << program;
    ASSERT_EQ(
        runCommand("t1asm -b " + shellQuoted(dir.path + "/custom.raw") + " " + shellQuoted(custom))
            .status,
        0);

    for (const std::string& pfb : {standard, custom}) {
        SCOPED_TRACE(pfb);
        CommandResult made = runCommand(shellQuoted(type1afmPath()) + " " + shellQuoted(pfb));
        ASSERT_EQ(made.status, 0) << made.errors;
        Afm afm = parseAfm(readFile(pfb.substr(0, pfb.size() - 4) + ".afm"));
        OpenFace type1(pfb);
        ASSERT_EQ(type1.error, 0);
        // Glyphs outside the encoding are listed as well, so the count follows the whole font and
        // not its 256 slots.
        EXPECT_EQ(afm.chars.size(),
                  static_cast<size_t>(type1.face->num_glyphs - 1));  // all but .notdef
        EXPECT_EQ(afm.keys["FontName"], "NimbusSans-Regular");
        // Encoding entries are compared only for the custom font, which has its own array; names,
        // widths and boxes are checked for both.
        expectGlyphMetricsMatch(afm, type1.face);
    }
}

}  // namespace
