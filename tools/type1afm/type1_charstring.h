// Runs Type 1 charstrings to get a glyph's advance width and outline box.
#pragma once

#include <string_view>
#include <vector>

#include "common/geometry.h"

struct CharstringGlyph {
    double width = 0;
    Box box;  // exact, of the outline as drawn
};

// Interprets a decrypted charstring with the font's decrypted Subrs. False
// for what this reader leaves to FreeType (seac, flex and other
// OtherSubrs but hint replacement) and for broken charstrings.
bool runCharstring(std::string_view charstring, const std::vector<std::string_view>& subrs, CharstringGlyph& glyph);
