/*
 * Measures a Type 1 font by loading it into FreeType from bytes already in memory.
 * readWithFreeType opens the face, checks that it carries PostScript data, copies the font-wide
 * entries and then has readGlyphs measure the glyphs in index order and look up the 256 codes.
 * Lengths are scaled to 1000 units per em. A failure comes back as false with the reason in error,
 * to which readWithFreeType adds the path.
 */
#include "type1afm/freetype_reader.h"

#include <ft2build.h>

#include <cmath>
#include FT_FREETYPE_H
#include FT_TYPE1_TABLES_H

#include "common/freetype_session.h"
#include "common/ft_error.h"
#include "common/postscript.h"

namespace {

// The charmap FreeType builds from the font's own Encoding array.
FT_CharMap builtInEncoding(FT_Face face) {
    // FreeType can also offer a Unicode map that it builds from the glyph names; these four
    // encodings pass over it, as its codes are not the font's own.
    for (int i = 0; i < face->num_charmaps; ++i) {
        FT_Encoding e = face->charmaps[i]->encoding;
        if (e == FT_ENCODING_ADOBE_CUSTOM || e == FT_ENCODING_ADOBE_STANDARD ||
            e == FT_ENCODING_ADOBE_EXPERT || e == FT_ENCODING_ADOBE_LATIN_1)
            return face->charmaps[i];
    }
    return nullptr;
}

bool measureGlyph(FT_Face face, FT_UInt index, double scale, MeasuredGlyph& glyph,
                  std::string& error) {
    char name[256];
    // The name is settled before the glyph is loaded, so that the messages below can give it; a
    // failed look-up leaves it empty.
    if (FT_Get_Glyph_Name(face, index, name, sizeof name) != 0) name[0] = '\0';
    glyph.name = name;
    // Unscaled loading gives the outline and the advance in font units, so no size has to be set
    // first and scale alone converts both.
    FT_Error status = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
    if (!status && face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) status = FT_Err_Invalid_Outline;
    if (status) {
        error = "glyph " + glyph.name + ": " + freetypeErrorText(status);
        return false;
    }
    Box box;
    addContours(box, cubicContours(face->glyph->outline, scale));
    if (!setMeasurement(glyph, face->glyph->metrics.horiAdvance * scale, box)) {
        error = "glyph " + glyph.name + ": coordinates out of range";
        return false;
    }
    return true;
}

bool readGlyphs(FT_Face face, FontGlyphs& glyphs, std::string& error) {
    // With 2048 units per em an advance of 1024 becomes 1024 * 1000 / 2048 = 500. The caller has
    // ruled out a zero units_per_EM.
    double scale = 1000.0 / face->units_per_EM;
    glyphs.byIndex.assign(face->num_glyphs, MeasuredGlyph{});
    for (FT_Long index = 0; index < face->num_glyphs; ++index) {
        if (!measureGlyph(face, static_cast<FT_UInt>(index), scale, glyphs.byIndex[index], error))
            return false;
    }
    glyphs.indexOfCode.fill(0);
    // Without the font's own encoding in force, no code maps to a glyph.
    FT_CharMap encoding = builtInEncoding(face);
    // FT_Get_Char_Index searches the active charmap and gives 0 for a code without a glyph, the
    // same value that fill left.
    if (encoding && FT_Set_Charmap(face, encoding) == 0) {
        for (FT_ULong code = 0; code < 256; ++code)
            glyphs.indexOfCode[code] = FT_Get_Char_Index(face, code);
    }
    return true;
}

}  // namespace

bool readWithFreeType(const std::string& path, const std::string& bytes, FontMetrics& metrics,
                      FontGlyphs& glyphs, std::string& error) {
    FreeTypeSession session;
    FT_Error status = startFreeType(session);
    // FreeType reads from the caller's buffer without copying it, so bytes must stay unchanged
    // while the face is open.
    if (!status)
        status = FT_New_Memory_Face(session.library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                                    static_cast<FT_Long>(bytes.size()), 0, &session.face);
    if (status) {
        error = path + ": cannot open font (" + freetypeErrorText(status) + ")";
        return false;
    }
    FT_Face face = session.face;
    PS_FontInfoRec info;
    if (FT_Get_PS_Font_Info(face, &info) != 0 || !FT_HAS_GLYPH_NAMES(face) ||
        face->units_per_EM == 0) {
        error = path + ": not a Type 1 font";
        return false;
    }
    // FreeType hands the PostScript name and the FontInfo strings over as
    // they stand in the font, escape sequences and all.
    auto text = [](const FT_String* s) { return unescapedString(s ? s : ""); };
    metrics.fontName = text(FT_Get_Postscript_Name(face));
    metrics.info.fullName = text(info.full_name);
    metrics.info.familyName = text(info.family_name);
    metrics.info.weight = text(info.weight);
    metrics.info.version = text(info.version);
    metrics.info.notice = text(info.notice);
    metrics.info.italicAngle = info.italic_angle;
    metrics.info.fixedPitch = info.is_fixed_pitch;
    double scale = 1000.0 / face->units_per_EM;
    // A value out of range leaves the entry as it was and does not fail the font.
    roundedMetric(info.underline_position * scale, metrics.info.underlinePosition);
    roundedMetric(info.underline_thickness * scale, metrics.info.underlineThickness);
    if (!readGlyphs(face, glyphs, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
