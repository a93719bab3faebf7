// FreeType error codes as text for one-line messages.
#pragma once

#include <string>

#include <ft2build.h>
#include FT_FREETYPE_H

// "FreeType error 0x51: invalid glyph index"
std::string freetypeErrorText(FT_Error error);
