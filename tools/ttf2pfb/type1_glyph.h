// One glyph as a Type 1 charstring on a 1000-unit em.
#pragma once

#include <string>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/geometry.h"

struct Type1Glyph {
    long sideBearing = 0;
    long width = 0;
    // Integer coordinates only; degenerate segments and contours removed.
    std::vector<Contour> contours;
};

// Loads the glyph unscaled and scales it by scale, rounding every absolute
// coordinate, so that rounding errors cannot add up along a contour.
FT_Error loadType1Glyph(FT_Face face, FT_UInt glyph, double scale, Type1Glyph& result);

Box glyphBox(const Type1Glyph& glyph);

// Appends the charstring commands, one per line, as t1asm reads them.
void appendCharstring(std::string& text, const Type1Glyph& glyph);
