#include "ttf2pfb/font_info.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

constexpr FT_UShort kNameCopyright = 0;
constexpr FT_UShort kNameFamily = 1;
constexpr FT_UShort kNameFullName = 4;

// Keeps the printable ASCII characters of a name record. Windows records
// are UTF-16BE, Macintosh Roman ones single bytes.
std::string asciiText(FT_UShort platformId, const FT_Byte* bytes, FT_ULong length) {
    bool wide = platformId == TT_PLATFORM_MICROSOFT || platformId == TT_PLATFORM_APPLE_UNICODE;
    std::string text;
    for (FT_ULong i = 0; i < length; i += wide ? 2 : 1) {
        unsigned code = wide ? (i + 1 < length ? (bytes[i] << 8 | bytes[i + 1]) : 0xFFFF) : bytes[i];
        if (code >= 0x20 && code < 0x7F) text += static_cast<char>(code);
    }
    return text;
}

// One entry of the name table, its text not yet read.
struct NameRecord {
    FT_UShort platformId, encodingId, languageId, nameId;
    FT_ULong offset, length;  // of the text within the table
    FT_UInt index;            // FreeType's number for the record
};

struct NameTable {
    std::vector<NameRecord> records;
    bool direct = false;  // texts read from the table, not through FreeType
};

FT_UShort uint16At(const FT_Byte* p) { return static_cast<FT_UShort>(p[0] << 8 | p[1]); }

// FreeType reads every text of the table (a CJK font carries dozens, in
// many languages) once any is asked for, so the records of a format 0
// table are read here, with the same checks FreeType makes: no empty
// texts, none reaching outside the table.
bool readRecords(FT_Face face, NameTable& table) {
    FT_ULong tableLength = 0;
    FT_Byte header[6];
    FT_ULong headerLength = sizeof header;
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &tableLength) != 0 || tableLength < sizeof header ||
        FT_Load_Sfnt_Table(face, TTAG_name, 0, header, &headerLength) != 0 || uint16At(header) != 0)
        return false;
    FT_ULong count = uint16At(header + 2);
    FT_ULong storage = uint16At(header + 4);
    FT_ULong storageStart = 6 + 12 * count;
    if (storageStart > tableLength) return false;
    std::vector<FT_Byte> bytes(12 * count);
    FT_ULong bytesLength = bytes.size();
    if (count > 0 && FT_Load_Sfnt_Table(face, TTAG_name, 6, bytes.data(), &bytesLength) != 0) return false;
    for (FT_ULong i = 0; i < count; ++i) {
        const FT_Byte* r = &bytes[12 * i];
        NameRecord record{uint16At(r), uint16At(r + 2), uint16At(r + 4), uint16At(r + 6),
                          storage + uint16At(r + 10), uint16At(r + 8), 0};
        if (record.length == 0 || record.offset < storageStart || record.offset + record.length > tableLength)
            continue;
        record.index = static_cast<FT_UInt>(table.records.size());
        table.records.push_back(record);
    }
    table.direct = true;
    return true;
}

NameTable nameTable(FT_Face face) {
    NameTable table;
    if (readRecords(face, table)) return table;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        table.records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id, 0,
                                 name.string_len, i});
    }
    return table;
}

std::string recordText(FT_Face face, const NameTable& table, const NameRecord& record) {
    if (!table.direct) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, record.index, &name) != 0) return "";
        return asciiText(name.platform_id, name.string, name.string_len);
    }
    std::vector<FT_Byte> bytes(record.length);
    FT_ULong length = record.length;
    if (FT_Load_Sfnt_Table(face, TTAG_name, static_cast<FT_Long>(record.offset), bytes.data(), &length) != 0)
        return "";
    return asciiText(record.platformId, bytes.data(), length);
}

int preference(const NameRecord& name) {
    if (name.platformId == TT_PLATFORM_MICROSOFT && name.languageId == TT_MS_LANGID_ENGLISH_UNITED_STATES)
        return 3;
    if (name.platformId == TT_PLATFORM_MACINTOSH && name.encodingId == TT_MAC_ID_ROMAN &&
        name.languageId == TT_MAC_LANGID_ENGLISH)
        return 2;
    return 1;
}

// The most English-like record of the name that has ASCII text in it.
std::string sfntName(FT_Face face, const NameTable& table, FT_UShort nameId, const std::string& fallback) {
    std::string best;
    int bestRank = 0;
    for (const NameRecord& record : table.records) {
        if (record.nameId != nameId) continue;
        int rank = preference(record);
        if (rank <= bestRank) continue;
        std::string text = recordText(face, table, record);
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
    NameTable names = nameTable(face);
    info.familyName = sfntName(face, names, kNameFamily, family);
    info.fullName = sfntName(face, names, kNameFullName, info.familyName);
    info.notice = sfntName(face, names, kNameCopyright, "");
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
