#include "ttf2pfb/name_table.h"

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// Keeps the printable ASCII characters of a name record. Windows records
// are UTF-16BE, Macintosh Roman ones single bytes.
std::string asciiText(FT_UShort platformId, const FT_Byte* bytes, FT_ULong length) {
    bool wide = platformId == TT_PLATFORM_MICROSOFT || platformId == TT_PLATFORM_APPLE_UNICODE;
    std::string text;
    for (FT_ULong i = 0; i < length; i += wide ? 2 : 1) {
        unsigned code =
            wide ? (i + 1 < length ? (bytes[i] << 8 | bytes[i + 1]) : 0xFFFF) : bytes[i];
        if (code >= 0x20 && code < 0x7F) text += static_cast<char>(code);
    }
    return text;
}

FT_UShort uint16At(const FT_Byte* p) { return static_cast<FT_UShort>(p[0] << 8 | p[1]); }

// FreeType reads every text of the table (a CJK font carries dozens, in
// many languages) once any is asked for, so the records of a format 0
// table are read here, with the same checks FreeType makes: no empty
// texts, none reaching outside the table.
bool readRecords(FT_Face face, NameTable& table) {
    FT_ULong tableLength = 0;
    FT_Byte header[6];
    FT_ULong headerLength = sizeof header;
    if (FT_Load_Sfnt_Table(face, TTAG_name, 0, nullptr, &tableLength) != 0 ||
        tableLength < sizeof header ||
        FT_Load_Sfnt_Table(face, TTAG_name, 0, header, &headerLength) != 0 || uint16At(header) != 0)
        return false;
    FT_ULong count = uint16At(header + 2);
    FT_ULong storage = uint16At(header + 4);
    FT_ULong storageStart = 6 + 12 * count;
    if (storageStart > tableLength) return false;
    std::vector<FT_Byte> bytes(12 * count);
    FT_ULong bytesLength = bytes.size();
    if (count > 0 && FT_Load_Sfnt_Table(face, TTAG_name, 6, bytes.data(), &bytesLength) != 0)
        return false;
    for (FT_ULong i = 0; i < count; ++i) {
        const FT_Byte* r = &bytes[12 * i];
        NameRecord record{uint16At(r),
                          uint16At(r + 2),
                          uint16At(r + 4),
                          uint16At(r + 6),
                          storage + uint16At(r + 10),
                          uint16At(r + 8),
                          0};
        if (record.length == 0 || record.offset < storageStart ||
            record.offset + record.length > tableLength)
            continue;
        record.index = static_cast<FT_UInt>(table.records.size());
        table.records.push_back(record);
    }
    table.direct = true;
    return true;
}

std::string recordText(FT_Face face, const NameTable& table, const NameRecord& record) {
    if (!table.direct) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, record.index, &name) != 0) return "";
        return asciiText(name.platform_id, name.string, name.string_len);
    }
    std::vector<FT_Byte> bytes(record.length);
    FT_ULong length = record.length;
    if (FT_Load_Sfnt_Table(face, TTAG_name, static_cast<FT_Long>(record.offset), bytes.data(),
                           &length) != 0)
        return "";
    return asciiText(record.platformId, bytes.data(), length);
}

int preference(const NameRecord& name) {
    if (name.platformId == TT_PLATFORM_MICROSOFT &&
        name.languageId == TT_MS_LANGID_ENGLISH_UNITED_STATES)
        return 3;
    if (name.platformId == TT_PLATFORM_MACINTOSH && name.encodingId == TT_MAC_ID_ROMAN &&
        name.languageId == TT_MAC_LANGID_ENGLISH)
        return 2;
    return 1;
}

}  // namespace

NameTable nameTable(FT_Face face) {
    NameTable table;
    if (readRecords(face, table)) return table;
    FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) continue;
        table.records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id,
                                 0, name.string_len, i});
    }
    return table;
}

std::string englishName(FT_Face face, const NameTable& table, FT_UShort nameId,
                        const std::string& fallback) {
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
