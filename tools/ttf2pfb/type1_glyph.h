// One glyph as a Type 1 charstring on a 1000-unit em.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "common/geometry.h"
#include "common/text_buffer.h"

// Type 1 interpreters take charstrings of at most this many bytes, the
// lenIV bytes at their head (kCharstringLead) included.
constexpr long kCharstringLimit = 65535;
constexpr long kCharstringLead = 4;

// appendType1Glyph's error for a glyph whose charstring would be longer:
// beyond FreeType's own codes, module bits and all.
constexpr FT_Error kCharstringTooLong = 0x10000;

// The reason for a warning about a glyph that appendType1Glyph refused.
std::string glyphErrorText(FT_Error error);

// Loads the glyph unscaled, scales it by scale and appends its charstring
// commands to text, one per line as t1asm reads them. Every absolute
// coordinate is rounded, so that rounding errors cannot add up along a
// contour; segments and contours that rounding shrinks to a point are left
// out. box grows by the glyph's exact bounding box. On an error, a
// FreeType one or kCharstringTooLong, nothing is appended.
FT_Error appendType1Glyph(FT_Face face, FT_UInt glyph, double scale, TextBuffer& text, Box& box);

// How a glyph is moved before it is converted, in font units: turned by
// matrix (16.16 fixed point), then shifted, then given advance as its
// width. A default placement leaves the glyph as the font has it.
struct GlyphPlacement {
    bool moved = false;
    FT_Matrix matrix{0x10000, 0, 0, 0x10000};
    FT_Vector shift{0, 0};
    FT_Pos advance = 0;
};

// appendType1Glyph for a glyph that placement moves first.
FT_Error appendPlacedType1Glyph(FT_Face face, FT_UInt glyph, const GlyphPlacement& placement,
                                double scale, TextBuffer& text, Box& box);

// The charstring of a glyph without outline or width.
void appendEmptyCharstring(TextBuffer& text);
