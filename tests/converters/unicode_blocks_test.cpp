// ttf2pfb's Unicode blocks, the subfonts of the CJK package's UTF8
// encoding: which blocks a font lists, and which glyph each slot of a block
// draws under which names in the Type 1 font and in the .enc file.
#include <ft2build.h>
#include <gtest/gtest.h>

#include <sstream>
#include <vector>
#include FT_FREETYPE_H

#include "outline_compare.h"
#include "support.h"

namespace {

// The fonts of make_collections.py, and gb.ttf of make_test_fonts.py.
std::string blockTestFont(const std::string& name) {
    std::string font = fontToolsFontPath(name);
    return font.empty() ? testFontPath(name) : font;
}

std::string listingCommand(const std::string& font, int encodingId) {
    return shellQuoted(ttf2pfbPath()) + " -list-blocks -pid 3 -eid " + std::to_string(encodingId) +
           " " + shellQuoted(font);
}

TEST(Ttf2pfbUnicodeBlocks, ListsTheBlocksInWhichTheFontHasGlyphs) {
    const struct {
        const char* font;
        int encodingId;
        const char* listing;  // standard output
        const char* reason;   // of the failure; "" for none
    } cases[] = {
        // The union of both Unicode maps: ff is in the BMP map alone, 020b
        // in the UCS-4 map alone.
        {"unicode.ttf", 1, "face 0\n00\n30\n4e\nff\n020b\n", ""},
        // GB 8140 (U+4E02) is outside GB 2312: the GBK table is taken.
        {"gb-only.ttf", 3, "face 0\n30\n4e\n55\n", ""},
        {"unicode.ttf", 3, "", "no cmap for platform 3, encoding 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.font) + " -eid " + std::to_string(c.encodingId));
        std::string font = blockTestFont(c.font);
        if (font.empty()) GTEST_SKIP() << "no fontTools fixtures (python3 with fontTools)";
        CommandResult listed = runCommand(listingCommand(font, c.encodingId));
        EXPECT_EQ(listed.output, c.listing);
        if (*c.reason == '\0') {
            EXPECT_EQ(listed.status, 0);
            EXPECT_EQ(listed.errors, "");
        } else {
            EXPECT_EQ(listed.status, 1);
            EXPECT_EQ(listed.errors, "ttf2pfb: " + font + ": " + c.reason + "\n");
        }
    }
}

TEST(Ttf2pfbUnicodeBlocks, ListingOfAMissingFontFailsWithOneLine) {
    CommandResult listed = runCommand(listingCommand("/no/such/font.ttf", 1));
    EXPECT_EQ(listed.status, 1);
    EXPECT_EQ(listed.output, "");
    EXPECT_EQ(listed.errors.rfind("ttf2pfb: /no/such/font.ttf: ", 0), 0u) << listed.errors;
    EXPECT_EQ(listed.errors.find('\n'), listed.errors.size() - 1) << listed.errors;
}

struct FilledSlot {
    int slot;
    const char* sourceGlyph;  // its name in the TrueType font
    const char* type1Name;    // "index": index<N>, N the source glyph's index
    const char* encName;      // the same
};

struct BlockCase {
    const char* label;
    const char* font;
    int encodingId;
    int block;
    const char* suffix;
    int uid;                         // -1: no -uid
    std::vector<FilledSlot> filled;  // every other slot is empty
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.label; }

const BlockCase kCases[] = {
    {"BmpBlock",
     "unicode.ttf",
     1,
     0x4E,
     "4e",
     -1,
     {{0x00, "uni4E00", "uni4E00", "uni4E00"}, {0x8C, "uni4E8C", "uni4E8C", "uni4E8C"}}},
    {"BlockAboveTheBmp",
     "unicode.ttf",
     1,
     0x20B,
     "020b",
     4000000,
     {{0xB7, "u20BB7", "u20BB7", "index"}}},
    {"BlockOfTheBmpMapAlone",
     "unicode.ttf",
     1,
     0xFF,
     "ff",
     -1,
     {{0x01, "uniFF01", "uniFF01", "uniFF01"}}},
    // U+4E02 is GBK 8140; without a Unicode map pdfTeX finds it by index.
    {"GbMapAlone", "gb-only.ttf", 3, 0x4E, "4e", -1, {{0x02, "gbk8140", "index", "index"}}},
    // gb.ttf's GB map leads U+554A (B0A1) to another glyph than its
    // Unicode map, and U+3001 (A1A2) to the same.
    {"GbMapBesideAUnicodeMap", "gb.ttf", 3, 0x55, "55", -1, {{0x4A, "uni4E02", "index", "index"}}},
    {"GbMapAgreeingWithTheUnicodeMap",
     "gb.ttf",
     3,
     0x30,
     "30",
     -1,
     {{0x01, "uni3001", "uni3001", "uni3001"}}},
};

std::string withIndex(const std::string& name, FT_UInt glyph) {
    return name == "index" ? "index" + std::to_string(glyph) : name;
}

int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

class UnicodeBlock : public testing::TestWithParam<BlockCase> {};

TEST_P(UnicodeBlock, EverySlotHoldsItsCodePointsGlyphUnderTheDriversNames) {
    const BlockCase& c = GetParam();
    std::string font = blockTestFont(c.font);
    if (font.empty()) GTEST_SKIP() << c.font << " is not available";
    if (!programOnPath("t1asm")) GTEST_SKIP() << "t1asm is not installed";

    // As hzplanes composes it, with a tab among the arguments and no -uid.
    ScratchDir dir;
    std::string ps = dir.path + "/block.ps", pfb = dir.path + "/block.pfb";
    std::string command = shellQuoted(ttf2pfbPath()) + " -a -pid 3 -eid " +
                          std::to_string(c.encodingId) + " -force Unicode \t-plane " +
                          std::to_string(c.block) +
                          (c.uid >= 0 ? " -uid " + std::to_string(c.uid) : "") + " -f UniPS " +
                          shellQuoted(font) + " -o " + shellQuoted(ps);
    CommandResult made = runCommand(command);
    ASSERT_EQ(made.status, 0) << made.errors;
    EXPECT_EQ(made.output + made.errors, "");
    ASSERT_EQ(runCommand("t1asm -b " + shellQuoted(ps) + " " + shellQuoted(pfb)).status, 0);
    std::string psText = readFile(ps);
    if (c.uid < 0) {
        EXPECT_EQ(countOf(psText, "/UniqueID"), 0);
    } else {
        EXPECT_EQ(countOf(psText, "/UniqueID " + std::to_string(c.uid + c.block) + " def"), 2);
    }

    OpenFace source(font);
    OpenFace type1(pfb);
    ASSERT_EQ(source.error, 0);
    ASSERT_EQ(type1.error, 0);
    EXPECT_EQ(std::string(FT_Get_Postscript_Name(type1.face)), "UniPS" + std::string(c.suffix));
    ASSERT_EQ(FT_Select_Charmap(type1.face, FT_ENCODING_ADOBE_CUSTOM), 0);
    std::vector<std::string> encTokens;
    std::istringstream enc(readFile(dir.path + "/block.enc"));
    for (std::string token; enc >> token;) encTokens.push_back(token);
    ASSERT_EQ(encTokens.size(), 256u + 4);

    std::vector<const FilledSlot*> bySlot(256, nullptr);
    for (const FilledSlot& f : c.filled) bySlot[f.slot] = &f;
    for (int slot = 0; slot < 256; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        FT_UInt actual = FT_Get_Char_Index(type1.face, slot);
        const FilledSlot* filled = bySlot[slot];
        if (!filled) {
            EXPECT_EQ(actual, 0u);
            EXPECT_EQ(encTokens[2 + slot], "/.notdef");
            continue;
        }
        FT_UInt expected = FT_Get_Name_Index(source.face, filled->sourceGlyph);
        ASSERT_NE(expected, 0u);
        ASSERT_NE(actual, 0u);
        char name[64] = "";
        FT_Get_Glyph_Name(type1.face, actual, name, sizeof name);
        EXPECT_EQ(name, withIndex(filled->type1Name, expected));
        EXPECT_EQ(encTokens[2 + slot], "/" + withIndex(filled->encName, expected));
        EXPECT_EQ(comparePaths(glyphPath(source.face, expected), glyphPath(type1.face, actual),
                               1.0 + 2 / 64.0),
                  "");
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, UnicodeBlock, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BlockCase>& info) {
                             return info.param.label;
                         });

}  // namespace
