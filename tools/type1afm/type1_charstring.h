// Runs Type 1 charstrings to get a glyph's advance width and outline.
#pragma once

#include <string>
#include <vector>

#include "common/geometry.h"

struct CharstringGlyph {
    double width = 0;
    std::vector<Contour> contours;
};

// Interprets a decrypted charstring with the font's decrypted Subrs. False
// for what this reader leaves to FreeType (seac, flex and other
// OtherSubrs but hint replacement) and for broken charstrings.
bool runCharstring(const std::string& charstring, const std::vector<std::string>& subrs, CharstringGlyph& glyph);
