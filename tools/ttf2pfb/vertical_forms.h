// The glyphs of a family's vertical subfont: one for every character of
// the family's code space that a column must not show as a line does,
// in code point order.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

#include "ttf2pfb/options.h"
#include "ttf2pfb/type1_glyph.h"
#include "ttf2pfb/vertical_layout.h"

// Where the vertical form came from: the font's GSUB 'vert', the glyph of
// the character's presentation form, or the horizontal glyph moved.
enum class FormSource { gsub, presentation, made };

struct VerticalForm {
    char32_t character = 0;
    // Where the family's encoding puts the character: the plane number
    // (lead byte, compact plane or Unicode block) and the slot in it.
    int plane = 0;
    int slot = 0;
    FT_UInt glyph = 0;
    FormSource source = FormSource::gsub;
    GlyphPlacement placement;  // moved for the made forms only
};

// A Type 1 subfont has 256 codes: a font with vertical forms for more
// characters keeps those of the Chinese punctuation and brackets first.
constexpr std::size_t kVerticalFormLimit = 256;

struct VerticalForms {
    EmBox emBox;  // in font units
    std::vector<VerticalForm> forms;
    std::size_t dropped = 0;  // characters past the limit
    bool gsubDistrusted = false;  // the font's 'vert' left aside as pointing at wrong glyphs
};

// The vertical forms of the face for the code space options name (a GB
// layout, or -force Unicode, where the CJK package asks from U+0800 up).
bool findVerticalForms(const Options& options, FT_Face face, VerticalForms& found,
                       std::string& error);

const char* formSourceName(FormSource source);

// The glyph name of a vertical form: uniXXXX.vert after its character
// (uXXXXX.vert above the BMP).
std::string verticalGlyphName(char32_t character);
