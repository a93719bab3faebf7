#include "type1afm/font_metrics.h"

#include <cmath>
#include <cstring>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include "common/ft_error.h"
#include "common/files.h"

namespace {

struct FreeTypeSession {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~FreeTypeSession() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

// FreeType hands FontInfo strings over as they stand in the font, escape
// sequences and all.
std::string text(const FT_String* s) {
    std::string out;
    for (; s && *s; ++s) {
        if (*s != '\\' || s[1] == '\0') {
            out += *s;
            continue;
        }
        char c = *++s;
        if (c >= '0' && c <= '7') {
            int value = 0;
            for (int i = 0; i < 3 && *s >= '0' && *s <= '7'; ++i, ++s) value = value * 8 + (*s - '0');
            --s;
            out += static_cast<char>(value);
        } else if (c == 'n' || c == 'r' || c == 't' || c == 'b' || c == 'f') {
            out += ' ';
        } else if (c != '\n' && c != '\r') {
            out += c;  // \\, \( and \)
        }
    }
    return out;
}

// The charmap FreeType builds from the font's own Encoding array.
FT_CharMap builtInEncoding(FT_Face face) {
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_Encoding e = face->charmaps[i]->encoding;
        if (e == FT_ENCODING_ADOBE_CUSTOM || e == FT_ENCODING_ADOBE_STANDARD || e == FT_ENCODING_ADOBE_EXPERT ||
            e == FT_ENCODING_ADOBE_LATIN_1)
            return face->charmaps[i];
    }
    return nullptr;
}

bool measureGlyph(FT_Face face, FT_UInt index, double scale, GlyphMetrics& glyph, Box& box, std::string& error) {
    FT_Error status = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    if (!status && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) status = FT_Err_Invalid_Outline;
    if (status) {
        error = "glyph " + glyph.name + ": " + freetypeErrorText(status);
        return false;
    }
    glyph.width = std::lround(face->glyph->metrics.horiAdvance * scale);
    box = Box{};
    addContours(box, cubicContours(face->glyph->outline, scale));
    glyph.box = outwardBox(box);
    return true;
}

bool readGlyphs(FT_Face face, FontMetrics& metrics, std::string& error) {
    std::vector<int> codeOf(face->num_glyphs, -1);
    std::vector<bool> listed(face->num_glyphs, false);
    std::vector<FT_UInt> order;
    if (FT_CharMap encoding = builtInEncoding(face)) {
        FT_Set_Charmap(face, encoding);
        for (FT_ULong code = 0; code < 256; ++code) {
            FT_UInt index = FT_Get_Char_Index(face, code);
            if (index == 0 || listed[index]) continue;  // a glyph takes its first code
            listed[index] = true;
            codeOf[index] = static_cast<int>(code);
            order.push_back(index);
        }
    }
    for (FT_Long index = 1; index < face->num_glyphs; ++index) {
        if (!listed[index]) order.push_back(static_cast<FT_UInt>(index));
    }
    double scale = 1000.0 / face->units_per_EM;
    Box fontBox;
    for (FT_UInt index : order) {
        GlyphMetrics glyph;
        char name[256];
        if (FT_Get_Glyph_Name(face, index, name, sizeof name) != 0 || std::strcmp(name, ".notdef") == 0) continue;
        glyph.name = name;
        glyph.code = codeOf[index];
        Box box;
        if (!measureGlyph(face, index, scale, glyph, box, error)) return false;
        addBox(fontBox, box);
        metrics.glyphs.push_back(glyph);
    }
    // afm2tfm refuses a font without characters: a plane without glyphs
    // lists its .notdef under the first code that names it.
    bool anyEncoded = !metrics.glyphs.empty() && metrics.glyphs.front().code >= 0;
    FT_CharMap encoding = builtInEncoding(face);
    if (!anyEncoded && encoding) {
        GlyphMetrics notdef;
        notdef.name = ".notdef";
        notdef.code = 0;
        while (notdef.code < 255 && FT_Get_Char_Index(face, notdef.code) != 0) ++notdef.code;
        Box box;
        if (!measureGlyph(face, 0, scale, notdef, box, error)) return false;
        metrics.glyphs.insert(metrics.glyphs.begin(), notdef);
    }
    metrics.bbox = outwardBox(fontBox);
    return true;
}

}  // namespace

bool readFontMetrics(const std::string& path, FontMetrics& metrics, std::string& error) {
    if (!checkReadable(path, error)) return false;
    FreeTypeSession session;
    FT_Error status = FT_Init_FreeType(&session.library);
    if (!status) status = FT_New_Face(session.library, path.c_str(), 0, &session.face);
    if (status) {
        error = path + ": cannot open font (" + freetypeErrorText(status) + ")";
        return false;
    }
    FT_Face face = session.face;
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) != 0 || !FT_HAS_GLYPH_NAMES(face) || face->units_per_EM == 0) {
        error = path + ": not a Type 1 font";
        return false;
    }
    const char* postScriptName = FT_Get_Postscript_Name(face);
    metrics.fontName = text(postScriptName);
    metrics.fullName = text(info.full_name);
    metrics.familyName = text(info.family_name);
    metrics.weight = text(info.weight);
    metrics.version = text(info.version);
    metrics.notice = text(info.notice);
    metrics.italicAngle = info.italic_angle;
    metrics.fixedPitch = info.is_fixed_pitch;
    double scale = 1000.0 / face->units_per_EM;
    metrics.underlinePosition = std::lround(info.underline_position * scale);
    metrics.underlineThickness = std::lround(info.underline_thickness * scale);
    if (!readGlyphs(face, metrics, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
