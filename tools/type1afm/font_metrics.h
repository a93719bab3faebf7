// What an AFM file says about a Type 1 font, read through FreeType.
#pragma once

#include <string>
#include <vector>

#include "common/geometry.h"

struct GlyphMetrics {
    int code = -1;  // -1: not in the built-in encoding
    std::string name;
    long width = 0;
    IntBox box;
};

struct FontMetrics {
    std::string fontName;
    std::string fullName;
    std::string familyName;
    std::string weight;
    std::string version;
    std::string notice;
    double italicAngle = 0;
    bool fixedPitch = false;
    long underlinePosition = 0;
    long underlineThickness = 0;
    IntBox bbox;  // union of the glyphs' exact boxes
    // Encoded glyphs by code, then the others by glyph index; no .notdef.
    std::vector<GlyphMetrics> glyphs;
};

bool readFontMetrics(const std::string& path, FontMetrics& metrics, std::string& error);
