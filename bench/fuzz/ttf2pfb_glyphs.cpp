// ttf2pfb's conversion of glyphs on FreeType: every glyph of the font (up
// to a bound, so that one input stays quick) becomes charstring text, as
// plane_font.cpp makes it for the glyphs of a plane.
#include <ft2build.h>

#include <cstddef>
#include <cstdint>
#include FT_FREETYPE_H

#include "common/freetype_session.h"
#include "common/geometry.h"
#include "common/text_buffer.h"
#include "ttf2pfb/slot_glyphs.h"
#include "ttf2pfb/type1_glyph.h"

namespace {

constexpr FT_Long kGlyphsPerInput = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FreeTypeSession session;
    if (startFreeType(session) != 0) return 0;
    if (FT_New_Memory_Face(session.library, data, static_cast<FT_Long>(size), 0, &session.face) !=
        0)
        return 0;
    FT_Face face = session.face;
    if (face->units_per_EM == 0) return 0;
    findUnicodeCharmap(face);
    double scale = 1000.0 / face->units_per_EM;
    TextBuffer text;
    Box box;
    for (FT_Long glyph = 0; glyph < face->num_glyphs && glyph < kGlyphsPerInput; ++glyph) {
        std::size_t before = text.size;
        if (appendType1Glyph(face, static_cast<FT_UInt>(glyph), scale, text, box) != 0 &&
            text.size != before)
            __builtin_trap();  // a refused glyph must leave nothing behind
    }
    return 0;
}
