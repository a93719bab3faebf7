#include "ttf2pfb/font_info.h"

#include <cmath>
#include <cstdio>

#include FT_TRUETYPE_TABLES_H

#include "ttf2pfb/name_table.h"

namespace {

constexpr FT_UShort kNameCopyright = 0;
constexpr FT_UShort kNameFamily = 1;
constexpr FT_UShort kNameFullName = 4;

std::string weightName(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF || os2->usWeightClass == 0)
        return (face->style_flags & FT_STYLE_FLAG_BOLD) ? "Bold" : "Regular";
    static const char* const names[] = {"Thin",     "ExtraLight", "Light",     "Regular", "Medium",
                                        "SemiBold", "Bold",       "ExtraBold", "Black"};
    int index = (os2->usWeightClass + 50) / 100 - 1;
    if (index < 0) index = 0;
    if (index > 8) index = 8;
    return names[index];
}

std::string versionText(FT_Face face) {
    auto* head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", head ? head->Font_Revision / 65536.0 : 1.0);
    return text;
}

}  // namespace

FontInfo readFontInfo(FT_Face face, double scale) {
    FontInfo info;
    std::string family = face->family_name ? face->family_name : "Unknown";
    NameTable names = nameTable(face);
    info.familyName = englishName(face, names, kNameFamily, family);
    info.fullName = englishName(face, names, kNameFullName, info.familyName);
    info.notice = englishName(face, names, kNameCopyright, "");
    info.version = versionText(face);
    info.weight = weightName(face);
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post) info.italicAngle = post->italicAngle / 65536.0;
    info.fixedPitch = FT_IS_FIXED_WIDTH(face);
    // Without an underline of the font's own, the one usual for a 1000-unit
    // em.
    info.underlinePosition = -100;
    info.underlineThickness = 50;
    if (face->underline_thickness > 0) {
        info.underlinePosition = std::lround(face->underline_position * scale);
        info.underlineThickness = std::lround(face->underline_thickness * scale);
    }
    return info;
}
