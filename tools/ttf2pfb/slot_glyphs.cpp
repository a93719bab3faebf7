#include "ttf2pfb/slot_glyphs.h"

#include <cstdio>

namespace {

FT_UInt lookUp(FT_Face face, FT_CharMap charmap, FT_ULong code) {
    if (!charmap || code == 0) return 0;
    if (face->charmap != charmap && FT_Set_Charmap(face, charmap) != 0) return 0;
    return FT_Get_Char_Index(face, code);
}

std::string glyphName(FT_UInt glyph, FT_ULong unicode, bool unicodeLeadsThere) {
    if (unicodeLeadsThere && unicode <= 0xFFFF) {
        // uniXXXX, the common case, without a call to snprintf per glyph
        const char* hex = "0123456789ABCDEF";
        char name[8] = {'u',
                        'n',
                        'i',
                        hex[unicode >> 12 & 15],
                        hex[unicode >> 8 & 15],
                        hex[unicode >> 4 & 15],
                        hex[unicode & 15],
                        0};
        return name;
    }
    char name[32];
    if (unicodeLeadsThere) {
        std::snprintf(name, sizeof name, "uni%04lX", static_cast<unsigned long>(unicode));
    } else {
        std::snprintf(name, sizeof name, "index%u", glyph);
    }
    return name;
}

FT_UInt unicodeGlyph(FT_Face face, const UnicodeMaps& maps, FT_ULong unicode) {
    if (maps.gb) {
        std::uint16_t code = unicodeToGb(unicode);
        return code ? lookUp(face, maps.gb, code) : 0;
    }
    // The BMP map after the UCS-4 one, so that every block that the
    // listing finds in either comes out with its glyphs.
    FT_UInt glyph = lookUp(face, maps.ucs4, unicode);
    return glyph ? glyph : lookUp(face, maps.bmp, unicode);
}

}  // namespace

FT_CharMap findCharmap(FT_Face face, int platformId, int encodingId) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->platform_id == platformId && map->encoding_id == encodingId) return map;
    }
    return nullptr;
}

FT_CharMap findUnicodeCharmap(FT_Face face) {
    FT_CharMap best = nullptr;
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_CharMap map = face->charmaps[i];
        if (map->encoding != FT_ENCODING_UNICODE) continue;
        // The Windows BMP table is the one pdfTeX consults first.
        if (map->platform_id == 3 && map->encoding_id == 1) return map;
        if (!best) best = map;
    }
    return best;
}

PlaneGlyphs planeGlyphs(FT_Face face, FT_CharMap charmap, const PlaneCodes& codes, bool gbk) {
    FT_CharMap unicodeMap = findUnicodeCharmap(face);
    bool byUnicode = charmap->encoding == FT_ENCODING_UNICODE;
    PlaneGlyphs glyphs;
    for (int slot = 0; slot < 256; ++slot) {
        SlotGlyph& entry = glyphs[slot];
        entry.name = ".notdef";
        if (codes[slot] == 0) continue;
        FT_ULong unicode = gbToUnicode(codes[slot], gbk);
        entry.glyph = lookUp(face, charmap, byUnicode ? unicode : codes[slot]);
        if (entry.glyph == 0) continue;
        bool named =
            byUnicode || (unicode != 0 && lookUp(face, unicodeMap, unicode) == entry.glyph);
        entry.name = glyphName(entry.glyph, unicode, named);
    }
    return glyphs;
}

PlaneGlyphs blockGlyphs(FT_Face face, const UnicodeMaps& maps, int block) {
    FT_CharMap unicodeMap = findUnicodeCharmap(face);
    PlaneGlyphs glyphs;
    for (int slot = 0; slot < 256; ++slot) {
        SlotGlyph& entry = glyphs[slot];
        entry.name = ".notdef";
        FT_ULong unicode = static_cast<FT_ULong>(block) << 8 | slot;
        entry.glyph = unicodeGlyph(face, maps, unicode);
        if (entry.glyph == 0) continue;
        if (unicode <= 0xFFFF) {
            entry.name =
                glyphName(entry.glyph, unicode, lookUp(face, unicodeMap, unicode) == entry.glyph);
            continue;
        }
        char name[32];
        std::snprintf(name, sizeof name, "u%05lX", unicode);
        entry.name = name;
        entry.encName = glyphName(entry.glyph, unicode, false);
    }
    return glyphs;
}
