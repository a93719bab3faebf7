#include "ttf2pfb/font_info.h"

#include <cmath>
#include <cstdio>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

namespace {

constexpr FT_UShort kNameCopyright = 0;
constexpr FT_UShort kNameFamily = 1;
constexpr FT_UShort kNameFullName = 4;

// Keeps the printable ASCII characters of a name record. Windows records
// are UTF-16BE, Macintosh Roman ones single bytes.
std::string asciiText(const FT_SfntName& name) {
    bool wide = name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE;
    std::string text;
    for (FT_UInt i = 0; i < name.string_len; i += wide ? 2 : 1) {
        unsigned code = wide ? (i + 1 < name.string_len ? (name.string[i] << 8 | name.string[i + 1]) : 0xFFFF)
                             : name.string[i];
        if (code >= 0x20 && code < 0x7F) text += static_cast<char>(code);
    }
    return text;
}

int preference(const FT_SfntName& name) {
    if (name.platform_id == TT_PLATFORM_MICROSOFT && name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES)
        return 3;
    if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN &&
        name.language_id == TT_MAC_LANGID_ENGLISH)
        return 2;
    return 1;
}

// The most English-like record of the name that has ASCII text in it.
std::string sfntName(FT_Face face, FT_UShort nameId, const std::string& fallback) {
    std::string best;
    int bestRank = 0;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0 || name.name_id != nameId) continue;
        int rank = preference(name);
        if (rank <= bestRank) continue;
        std::string text = asciiText(name);
        if (text.empty()) continue;
        best = text;
        bestRank = rank;
    }
    return best.empty() ? fallback : best;
}

std::string weightName(FT_Face face) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF || os2->usWeightClass == 0)
        return (face->style_flags & FT_STYLE_FLAG_BOLD) ? "Bold" : "Regular";
    static const char* const names[] = {"Thin", "ExtraLight", "Light", "Regular", "Medium",
                                        "SemiBold", "Bold", "ExtraBold", "Black"};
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
    info.familyName = sfntName(face, kNameFamily, family);
    info.fullName = sfntName(face, kNameFullName, info.familyName);
    info.notice = sfntName(face, kNameCopyright, "");
    info.version = versionText(face);
    info.weight = weightName(face);
    auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post) info.italicAngle = post->italicAngle / 65536.0;
    info.fixedPitch = FT_IS_FIXED_WIDTH(face);
    if (face->underline_thickness > 0) {
        info.underlinePosition = std::lround(face->underline_position * scale);
        info.underlineThickness = std::lround(face->underline_thickness * scale);
    }
    return info;
}
