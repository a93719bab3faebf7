// The FontInfo dictionary's entries, taken from the TrueType tables.
#pragma once

#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

struct FontInfo {
    std::string version;
    std::string notice;
    std::string fullName;
    std::string familyName;
    std::string weight;
    double italicAngle = 0;
    bool fixedPitch = false;
    long underlinePosition = -100;
    long underlineThickness = 50;
};

// scale turns font units into the 1000-unit em.
FontInfo readFontInfo(FT_Face face, double scale);
