// The entries of a Type 1 font's FontInfo dictionary: what ttf2pfb writes
// there and what type1afm reads back from it.
#pragma once

#include <string>

struct FontInfo {
    std::string version;
    std::string notice;
    std::string fullName;
    std::string familyName;
    std::string weight;
    double italicAngle = 0;
    bool fixedPitch = false;
    long underlinePosition = 0;  // in the 1000-unit em
    long underlineThickness = 0;
};
