// Which face of a TrueType collection a plane is cut from.
#pragma once

#include <ft2build.h>

#include <string>
#include FT_FREETYPE_H

// What each face of a collection says about the Chinese it serves.
struct FaceTraits {
    bool metaDesignedForHans = false;   // meta dlng: Simplified Chinese alone of the Han scripts
    bool metaSupportsHansOnly = false;  // meta slng: the same
    bool chineseNames = false;      // a PRC name record, or a family name ending in SC, GB or CN
    bool gb2312CodePage = false;    // OS/2 code page bit of GB 2312
    bool otherCjkCodePage = false;  // OS/2 code page bits of JIS, Big5 or Korean
};

// Every code space cut is a mainland Chinese one, so the face that serves
// Simplified Chinese: first by the meta table, then by the name records,
// then by the OS/2 code pages; the first face when none says so.
long chooseFace(const FaceTraits* faces, long count);

// Opens the chosen face of path (of a single font, its only face). On
// failure returns false with a one-line reason in error.
bool openChineseFace(FT_Library library, const std::string& path, FT_Face& face,
                     std::string& error);
