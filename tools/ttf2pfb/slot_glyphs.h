// Which glyph of the font fills each slot of a plane, and under which name.
#pragma once

#include <ft2build.h>

#include <array>
#include <string>
#include FT_FREETYPE_H

#include "ttf2pfb/gb_mapping.h"
#include "ttf2pfb/unicode_blocks.h"

struct SlotGlyph {
    FT_UInt glyph = 0;  // 0: the slot is empty
    std::string name;   // ".notdef" for an empty slot
    // The name in the .enc file where it is not name: pdfTeX reads that
    // file with the TrueType font, in which it finds a glyph above the
    // BMP only by its index.
    std::string encName;
};

using PlaneGlyphs = std::array<SlotGlyph, 256>;

// The charmap of the given platform and encoding, or null.
FT_CharMap findCharmap(FT_Face face, int platformId, int encodingId);

// A Unicode charmap of the face for naming glyphs, or null.
FT_CharMap findUnicodeCharmap(FT_Face face);

// Looks every code up in charmap: by its Unicode value when charmap is a
// Unicode one, by the GB code itself otherwise. Names follow what pdfTeX
// can resolve in the TrueType file: uniXXXX when the Unicode charmap
// leads to the same glyph, index<N> otherwise.
PlaneGlyphs planeGlyphs(FT_Face face, FT_CharMap charmap, const PlaneCodes& codes, bool gbk);

// The glyphs of a Unicode block: U+(block << 8 | slot) in each slot, looked
// up in the UCS-4 map, then in the BMP one; through its GBK code in a GB
// map. Within the BMP names follow the rule above; above it the Type 1
// glyph is uXXXXX (from which Ghostscript takes the text) and index<N> in
// the .enc file.
PlaneGlyphs blockGlyphs(FT_Face face, const UnicodeMaps& maps, int block);
