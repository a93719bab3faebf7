// The Type 1 font that t1asm assembles from ttf2pfb's output draws what
// the TrueType or OpenType font draws, slot by slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "outline_compare.h"
#include "support.h"
#include "ttf2pfb/gb_mapping.h"

namespace {

// One plane to convert and compare. The plane is a lead byte such as 0xB0 when compact is false,
// and a plane number otherwise.
struct FidelityCase {
    const char* label;
    const char* font;  // "gbsn00lp" or a file made by make_test_fonts.py
    // Encoding of the platform 3 cmap to read: with 1 the test looks glyphs up by Unicode, with
    // any other value by the GB code itself.
    int encodingId;
    bool gbk;
    bool compact;
    int plane;
    int fewestGlyphs;  // guards against a plane that silently came out empty
};

const FidelityCase kCases[] = {
    {"GbkCompactSymbols", "gbsn00lp", 1, true, true, 25, 122},
    {"GbkCompactHanzi", "gbsn00lp", 1, true, true, 48, 126},
    {"GbCompactSymbols", "gbsn00lp", 1, false, true, 1, 234},
    {"GbCompactLastHanzi", "gbsn00lp", 1, false, true, 32, 242},
    {"GbLeadB0", "gbsn00lp", 1, false, false, 0xB0, 94},
    {"GbLeadF7", "gbsn00lp", 1, false, false, 0xF7, 94},
    {"GbkLeadA1", "gbsn00lp", 1, true, false, 0xA1, 94},
    {"GbkLeadD7", "gbsn00lp", 1, true, false, 0xD7, 89},
    {"QuadraticAndComposite", "quad.ttf", 1, true, true, 1, 4},
    {"CffOutlines", "cubic.otf", 1, true, true, 1, 1},
    {"CollectionFirstFace", "pair.ttc", 1, true, true, 1, 4},
    {"GbCmapByCode", "gb.ttf", 3, false, true, 6, 2},
};

// GoogleTest finds this overload by argument type and prints the label instead of the bytes of the
// struct.
void PrintTo(const FidelityCase& c, std::ostream* os) { *os << c.label; }

std::string fontFor(const FidelityCase& c) {
    return std::string(c.font) == "gbsn00lp" ? gbsn00lpPath() : testFontPath(c.font);
}

// Selecting changes the face: later character lookups go through the chosen cmap. False means that
// no cmap has this pair of ids or that FreeType refused it.
bool selectCmap(FT_Face face, int platformId, int encodingId) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == platformId && map->encoding_id == encodingId)
            return FT_Set_Charmap(face, map) == 0;
    }
    return false;
}

// What the glyph must be called: pdfTeX finds uniXXXX through the font's
// Unicode cmap, index<N> directly.
std::string expectedName(FT_Face face, FT_UInt glyph, FT_ULong unicode) {
    char name[32];
    // The cmap must be selected before the lookup, which the order of the && terms ensures. The
    // face is left on its Unicode cmap, so a caller that needs another one must select it again.
    bool unicodeLeadsThere =
        unicode != 0 && selectCmap(face, 3, 1) && FT_Get_Char_Index(face, unicode) == glyph;
    if (unicodeLeadsThere) {
        // At least four digits, padded with zeros: U+00B7 becomes uni00B7.
        std::snprintf(name, sizeof name, "uni%04lX", unicode);
    } else {
        std::snprintf(name, sizeof name, "index%u", glyph);
    }
    return name;
}

class Fidelity : public testing::TestWithParam<FidelityCase> {};

TEST_P(Fidelity, EverySlotDrawsTheSourceGlyph) {
    const FidelityCase& c = GetParam();
    std::string font = fontFor(c);
    if (font.empty()) GTEST_SKIP() << c.font << " is not available";
    if (!programOnPath("t1asm")) GTEST_SKIP() << "t1asm is not installed";

    ScratchDir dir;
    PlaneRequest request{font, c.encodingId, c.gbk, c.compact, c.plane};
    PlaneOutput out = makePlane(request, dir.path);
    OpenFace source(font);
    OpenFace type1(out.pfb);
    ASSERT_EQ(source.error, 0);
    ASSERT_EQ(type1.error, 0) << out.pfb;
    // This charmap follows the font's own Encoding array, so a slot number can be looked up
    // directly as a character code.
    ASSERT_EQ(FT_Select_Charmap(type1.face, FT_ENCODING_ADOBE_CUSTOM), 0);

    PlaneLayout layout{c.gbk, c.compact};
    PlaneCodes codes = planeCodes(layout, c.plane);
    int compared = 0;
    for (int slot = 0; slot < 256; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Needed even when the glyph is found by GB code, since the expected name depends on the
        // Unicode value.
        FT_ULong unicode = codes[slot] ? gbToUnicode(codes[slot], c.gbk) : 0;
        FT_ULong key = c.encodingId == 1 ? unicode : codes[slot];
        // Selected anew for every slot, because expectedName may have switched the face to another
        // cmap.
        ASSERT_TRUE(selectCmap(source.face, 3, c.encodingId));
        // Zero covers both a slot without a code and a character that the source font lacks;
        // either way the Type 1 slot must be empty.
        FT_UInt expected = key ? FT_Get_Char_Index(source.face, key) : 0;
        FT_UInt actual = FT_Get_Char_Index(type1.face, slot);
        if (expected == 0) {
            EXPECT_EQ(actual, 0u);
            continue;
        }
        ASSERT_NE(actual, 0u);
        char name[64] = "";
        FT_Get_Glyph_Name(type1.face, actual, name, sizeof name);
        EXPECT_EQ(name, expectedName(source.face, expected, unicode));
        // Type 1 widths are whole numbers here, so the source's width is rounded before the
        // comparison.
        EXPECT_EQ(advanceWidth(type1.face, actual),
                  std::round(advanceWidth(source.face, expected)));
        // The tolerance comes to 1.03125, and an empty string means that the paths agree.
        EXPECT_EQ(comparePaths(glyphPath(source.face, expected), glyphPath(type1.face, actual),
                               1.0 + 2 / 64.0),
                  "");
        EXPECT_LE(largestDifference(renderAt64px(source.face, expected),
                                    renderAt64px(type1.face, actual)),
                  64);
        ++compared;
    }
    // Empty slots are not counted, so a plane where both fonts lack everything cannot pass.
    EXPECT_GE(compared, c.fewestGlyphs);
}

INSTANTIATE_TEST_SUITE_P(Planes, Fidelity, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FidelityCase>& info) {
                             // The label becomes the end of the test's name, so it must be unique
                             // and made of letters, digits or underscores.
                             return info.param.label;
                         });

}  // namespace
