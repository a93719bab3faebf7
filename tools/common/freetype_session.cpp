/*
 * Opens a FreeType library and releases it after its face.
 */
#include "common/freetype_session.h"

FreeTypeSession::~FreeTypeSession() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

FT_Error startFreeType(FreeTypeSession& session) { return FT_Init_FreeType(&session.library); }
