// FreeType error codes as text for one-line messages.
#pragma once

#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

// "FreeType error 0x51: invalid glyph index"
std::string freetypeErrorText(FT_Error error);
