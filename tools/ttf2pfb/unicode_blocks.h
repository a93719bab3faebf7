// The Unicode layout of the LaTeX CJK package's UTF8 encoding: block B
// holds U+(B*256)..U+(B*256+255), the character U+XXYY at code 0xYY.
#pragma once

#include <ft2build.h>

#include <string>
#include <vector>
#include FT_FREETYPE_H

constexpr int kLastUnicodeBlock = 0x10FF;  // U+10FF00..U+10FFFF

// The character maps a Unicode block is read through: the Unicode maps,
// or a GB 2312 map whose codes the GBK table turns into Unicode.
struct UnicodeMaps {
    FT_CharMap ucs4 = nullptr;  // Windows UCS-4 (3,10)
    FT_CharMap bmp = nullptr;   // the BMP Unicode map, (3,1) where there is one
    FT_CharMap gb = nullptr;    // set alone, instead of the two above
};

// The maps that -pid and -eid name: Windows encoding 1 or any Unicode map
// the Unicode ones, a GB map (Windows encoding 3) itself. On failure
// returns false with the reason, to follow the font's path in a message.
bool findUnicodeMaps(FT_Face face, int platformId, int encodingId, UnicodeMaps& maps,
                     std::string& reason);

// The blocks, ascending, in which the maps lead at least one code point to
// a glyph.
std::vector<int> blocksWithGlyphs(FT_Face face, const UnicodeMaps& maps);

// The FontName suffix of a block as the CJK package asks for it: two
// lower-case hex digits within the BMP ("4e"), four above it ("020b").
std::string blockSuffix(int block);
