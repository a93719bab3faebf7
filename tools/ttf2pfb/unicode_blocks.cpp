#include "ttf2pfb/unicode_blocks.h"

#include <cstdint>
#include <cstdio>

#include "ttf2pfb/gb_mapping.h"
#include "ttf2pfb/slot_glyphs.h"

namespace {

constexpr FT_ULong kLastCodePoint = 0x10FFFF;

// Marks the block of every code point to which map leads a glyph. The
// walk goes from code to code, as FreeType keeps them, rather than through
// a million look-ups; a map's codes are GB codes when gb is set.
void markBlocks(FT_Face face, FT_CharMap map, bool gb, std::vector<bool>& found) {
    if (!map || FT_Set_Charmap(face, map) != 0) return;
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        if (gb) {
            std::uint32_t unicode =
                code <= 0xFFFF ? gbToUnicode(static_cast<std::uint16_t>(code), true) : 0;
            if (unicode != 0) found[unicode >> 8] = true;
            continue;
        }
        if (code > kLastCodePoint) break;  // FreeType gives the codes in ascending order
        // U+0000 is never typeset, and the conversion leaves its slot empty.
        if (code == 0) continue;
        found[code >> 8] = true;
        code |= 0xFF;  // the rest of the block cannot add it again
    }
}

}  // namespace

bool findUnicodeMaps(FT_Face face, int platformId, int encodingId, UnicodeMaps& maps,
                     std::string& reason) {
    std::string named =
        "platform " + std::to_string(platformId) + ", encoding " + std::to_string(encodingId);
    FT_CharMap charmap = findCharmap(face, platformId, encodingId);
    if (charmap && charmap->encoding == FT_ENCODING_PRC) {
        maps.gb = charmap;
        return true;
    }
    // Windows encoding 1 stands for Unicode as a whole: a font may carry
    // only the UCS-4 map, or Unicode maps of other platforms.
    bool unicode =
        charmap ? charmap->encoding == FT_ENCODING_UNICODE : platformId == 3 && encodingId == 1;
    if (unicode) {
        maps.ucs4 = findCharmap(face, 3, 10);
        maps.bmp = findUnicodeCharmap(face);
        if (maps.bmp == maps.ucs4) maps.bmp = nullptr;  // the UCS-4 map is the only one
        if (maps.ucs4 || maps.bmp) return true;
    }
    reason = charmap ? "the cmap for " + named + " is neither a Unicode nor a GB one"
                     : "no cmap for " + named;
    return false;
}

std::vector<int> blocksWithGlyphs(FT_Face face, const UnicodeMaps& maps) {
    std::vector<bool> found(kLastUnicodeBlock + 1, false);
    markBlocks(face, maps.gb, true, found);
    markBlocks(face, maps.ucs4, false, found);
    markBlocks(face, maps.bmp, false, found);
    std::vector<int> blocks;
    for (int block = 0; block <= kLastUnicodeBlock; ++block)
        if (found[block]) blocks.push_back(block);
    return blocks;
}

std::string blockSuffix(int block) {
    char text[16];
    std::snprintf(text, sizeof text, block <= 0xFF ? "%02x" : "%04x", block);
    return text;
}
