// What a font's own tables say about setting it in columns: the glyphs
// its GSUB 'vert' feature puts in place of others, and the ideographic em
// box that a column's glyphs fill.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>

// The em box's top and bottom edge in font units, when a table tells them.
struct EmBox {
    bool known = false;
    long top = 0;
    long bottom = 0;
};

struct VerticalLayout {
    // Glyph to glyph: the single substitutions of 'vert' under the script
    // hani, in a Chinese language system where the font has one, else in
    // the script's default one.
    std::map<FT_UInt, FT_UInt> substitutes;
    EmBox emBox;
};

// Reads the tables of the face FreeType has open (of a collection too).
VerticalLayout readVerticalLayout(FT_Face face);
