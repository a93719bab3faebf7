#include "ttf2pfb/vertical_layout.h"

#include <hb-ot.h>
#include <hb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace {

// HarfBuzz reads the tables through FreeType, which has the face of a
// collection open already and opens file names as the rest of ttf2pfb does.
hb_blob_t* referenceTable(hb_face_t*, hb_tag_t tag, void* user) {
    FT_Face face = static_cast<FT_Face>(user);
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0) return nullptr;
    auto* bytes = static_cast<FT_Byte*>(std::malloc(length));
    if (!bytes) return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes, &length) != 0) {
        std::free(bytes);
        return nullptr;
    }
    return hb_blob_create(reinterpret_cast<const char*>(bytes), static_cast<unsigned>(length),
                          HB_MEMORY_MODE_WRITABLE, bytes, std::free);
}

struct FaceDeleter {
    void operator()(hb_face_t* face) const { hb_face_destroy(face); }
};
struct FontDeleter {
    void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct SetDeleter {
    void operator()(hb_set_t* set) const { hb_set_destroy(set); }
};
using HbFace = std::unique_ptr<hb_face_t, FaceDeleter>;
using HbFont = std::unique_ptr<hb_font_t, FontDeleter>;
using HbSet = std::unique_ptr<hb_set_t, SetDeleter>;

constexpr hb_tag_t kHani = HB_TAG('h', 'a', 'n', 'i');
constexpr hb_tag_t kVert = HB_TAG('v', 'e', 'r', 't');

// The 'vert' feature of the language system that Chinese text takes.
bool findVertFeature(hb_face_t* face, unsigned& featureIndex) {
    const hb_tag_t scripts[] = {kHani};
    unsigned scriptIndex = 0;
    hb_tag_t chosen = 0;
    hb_ot_layout_table_select_script(face, HB_OT_TAG_GSUB, 1, scripts, &scriptIndex, &chosen);
    if (scriptIndex == HB_OT_LAYOUT_NO_SCRIPT_INDEX) return false;
    const hb_tag_t languages[] = {HB_TAG('Z', 'H', 'S', ' '), HB_TAG('Z', 'H', 'H', ' '),
                                  HB_TAG('Z', 'H', 'T', ' ')};
    unsigned languageIndex = HB_OT_LAYOUT_DEFAULT_LANGUAGE_INDEX;
    // Where the font has none of them, the default language system.
    hb_ot_layout_script_select_language(face, HB_OT_TAG_GSUB, scriptIndex, 3, languages,
                                        &languageIndex);
    return hb_ot_layout_language_find_feature(face, HB_OT_TAG_GSUB, scriptIndex, languageIndex,
                                              kVert, &featureIndex);
}

// The one glyph a lookup puts in place of glyph, or glyph itself. The
// closure of a glyph under a single substitution is it and its
// substitute; HarfBuzz hands out alternates only for the alternate type.
hb_codepoint_t substituteOf(hb_face_t* face, unsigned lookup, hb_codepoint_t glyph) {
    hb_codepoint_t alternate = 0;
    unsigned count = 1;
    if (hb_ot_layout_lookup_get_glyph_alternates(face, lookup, glyph, 0, &count, &alternate) > 0 &&
        count == 1) {
        return alternate;
    }
    HbSet closure(hb_set_create());
    hb_set_add(closure.get(), glyph);
    hb_ot_layout_lookup_substitute_closure(face, lookup, closure.get());
    hb_set_del(closure.get(), glyph);
    if (hb_set_get_population(closure.get()) != 1) return glyph;
    return hb_set_get_min(closure.get());
}

// Every glyph a lookup of the feature turns into one other; an earlier
// lookup's substitute stands.
void addSubstitutes(hb_face_t* face, unsigned lookup, std::map<FT_UInt, FT_UInt>& substitutes) {
    HbSet inputs(hb_set_create());
    hb_ot_layout_lookup_collect_glyphs(face, HB_OT_TAG_GSUB, lookup, nullptr, inputs.get(),
                                       nullptr, nullptr);
    hb_codepoint_t glyph = HB_SET_VALUE_INVALID;
    while (hb_set_next(inputs.get(), &glyph)) {
        if (substitutes.count(glyph)) continue;
        const hb_codepoint_t substitute = substituteOf(face, lookup, glyph);
        if (substitute != glyph) substitutes[glyph] = substitute;
    }
}

std::map<FT_UInt, FT_UInt> readSubstitutes(hb_face_t* face) {
    std::map<FT_UInt, FT_UInt> substitutes;
    unsigned featureIndex = 0;
    if (!findVertFeature(face, featureIndex)) return substitutes;
    unsigned lookups[64];
    for (unsigned start = 0;; start += 64) {
        unsigned count = 64;
        hb_ot_layout_feature_get_lookups(face, HB_OT_TAG_GSUB, featureIndex, start, &count,
                                         lookups);
        for (unsigned i = 0; i < count; ++i) addSubstitutes(face, lookups[i], substitutes);
        if (count < 64) break;
    }
    return substitutes;
}

// The typographic ascender and descender bound the em box where they are
// an em apart (a unit per hundred spared for rounding in the font).
bool emBoxFromOs2(FT_Face face, EmBox& box) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2 || os2->version == 0xFFFF) return false;
    const long em = face->units_per_EM;
    const long height = static_cast<long>(os2->sTypoAscender) - os2->sTypoDescender;
    if (os2->sTypoAscender <= 0 || std::labs(height - em) * 100 > em) return false;
    box = EmBox{true, os2->sTypoAscender, os2->sTypoDescender};
    return true;
}

bool emBoxFromBase(hb_face_t* face, long em, EmBox& box) {
    HbFont font(hb_font_create(face));
    hb_position_t bottom = 0;
    if (!hb_ot_layout_get_baseline(font.get(), HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_BOTTOM_OR_LEFT,
                                   HB_DIRECTION_LTR, kHani, HB_TAG_NONE, &bottom)) {
        return false;
    }
    hb_position_t top = bottom + em;
    hb_ot_layout_get_baseline(font.get(), HB_OT_LAYOUT_BASELINE_TAG_IDEO_EMBOX_TOP_OR_RIGHT,
                              HB_DIRECTION_LTR, kHani, HB_TAG_NONE, &top);
    box = EmBox{true, top, bottom};
    return top > bottom;
}

// VORG's default vertical origin is the em box's top edge.
bool emBoxFromVorg(hb_face_t* face, long em, EmBox& box) {
    hb_blob_t* blob = hb_face_reference_table(face, HB_TAG('V', 'O', 'R', 'G'));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    bool found = data && length >= 6;
    if (found) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(data);
        const long top = static_cast<std::int16_t>(bytes[4] << 8 | bytes[5]);
        box = EmBox{true, top, top - em};
    }
    hb_blob_destroy(blob);
    return found;
}

}  // namespace

VerticalLayout readVerticalLayout(FT_Face ftFace) {
    VerticalLayout layout;
    HbFace face(hb_face_create_for_tables(referenceTable, ftFace, nullptr));
    hb_face_set_upem(face.get(), ftFace->units_per_EM);
    layout.substitutes = readSubstitutes(face.get());
    const long em = ftFace->units_per_EM;
    if (!emBoxFromOs2(ftFace, layout.emBox) && !emBoxFromBase(face.get(), em, layout.emBox)) {
        emBoxFromVorg(face.get(), em, layout.emBox);
    }
    return layout;
}
