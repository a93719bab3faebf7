// The FontInfo dictionary's entries, taken from the TrueType tables.
#pragma once

#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

#include "common/font_info.h"

// scale turns font units into the 1000-unit em.
FontInfo readFontInfo(FT_Face face, double scale);
