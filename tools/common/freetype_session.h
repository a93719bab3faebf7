// One FreeType library with at most one face open in it, both released
// together when the session ends.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    FreeTypeSession() = default;
    FreeTypeSession(const FreeTypeSession&) = delete;
    FreeTypeSession& operator=(const FreeTypeSession&) = delete;
    ~FreeTypeSession();
};

// Starts the session's library; FreeType's error code when it can't.
FT_Error startFreeType(FreeTypeSession& session);
