// Which glyph of the font fills each slot of a plane, and under which name.
#pragma once

#include <ft2build.h>

#include <array>
#include <string>
#include FT_FREETYPE_H

#include "ttf2pfb/gb_mapping.h"

struct SlotGlyph {
    FT_UInt glyph = 0;  // 0: the slot is empty
    std::string name;   // ".notdef" for an empty slot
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
