// The records of a font's name table, read without the texts nobody asks
// for, and the English text of one name.
#pragma once

#include <ft2build.h>

#include <string>
#include <vector>
#include FT_FREETYPE_H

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

NameTable nameTable(FT_Face face);

// The most English-like record of the name that has ASCII text in it, or
// fallback.
std::string englishName(FT_Face face, const NameTable& table, FT_UShort nameId,
                        const std::string& fallback);
