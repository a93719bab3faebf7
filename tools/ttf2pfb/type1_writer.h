// The whole Type 1 font in the clear-text form that t1asm assembles.
#pragma once

#include <array>
#include <string>

#include "common/geometry.h"
#include "ttf2pfb/font_info.h"

struct Type1Font {
    std::string fontName;
    FontInfo info;
    bool hasUniqueId = false;
    long uniqueId = 0;
    IntBox bbox;
    std::array<std::string, 256> encoding;  // glyph name of every slot
    int charStringCount = 0;                // .notdef included
};

// The font's text is head, then the CharStrings entries, then tail.
std::string type1Head(const Type1Font& font);
std::string type1Tail();
