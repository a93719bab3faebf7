#include "ttf2pfb/vertical_forms.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include FT_BBOX_H
#include FT_OUTLINE_H
#include "ttf2pfb/slot_glyphs.h"
#include "ttf2pfb/unicode_blocks.h"

namespace {

// How the horizontal glyph of a character becomes its vertical form when
// the font has none: turned a quarter clockwise (brackets, dashes, dots
// of omission, waves, quotation marks), moved from the bottom-left to the
// top-right quarter (the mainland's comma and full stops), or moved to
// the middle of the em (the mainland's colon, semicolon, ! and ?).
enum class Making { turned, corner, centred };

struct ColumnCharacter {
    char32_t character;
    char32_t presentationForm;  // 0: Unicode has none
    Making making;
};

const ColumnCharacter kColumnCharacters[] = {
    {0x2014, 0xFE31, Making::turned},  {0x2015, 0, Making::turned},
    {0x2018, 0, Making::turned},       {0x2019, 0, Making::turned},
    {0x201C, 0, Making::turned},       {0x201D, 0, Making::turned},
    {0x2025, 0xFE30, Making::turned},  {0x2026, 0xFE19, Making::turned},
    {0x3001, 0xFE11, Making::corner},  {0x3002, 0xFE12, Making::corner},
    {0x3008, 0xFE3F, Making::turned},  {0x3009, 0xFE40, Making::turned},
    {0x300A, 0xFE3D, Making::turned},  {0x300B, 0xFE3E, Making::turned},
    {0x300C, 0xFE41, Making::turned},  {0x300D, 0xFE42, Making::turned},
    {0x300E, 0xFE43, Making::turned},  {0x300F, 0xFE44, Making::turned},
    {0x3010, 0xFE3B, Making::turned},  {0x3011, 0xFE3C, Making::turned},
    {0x3014, 0xFE39, Making::turned},  {0x3015, 0xFE3A, Making::turned},
    {0x3016, 0xFE17, Making::turned},  {0x3017, 0xFE18, Making::turned},
    {0x3018, 0, Making::turned},       {0x3019, 0, Making::turned},
    {0x301C, 0, Making::turned},       {0xFF01, 0xFE15, Making::centred},
    {0xFF08, 0xFE35, Making::turned},  {0xFF09, 0xFE36, Making::turned},
    {0xFF0C, 0xFE10, Making::corner},  {0xFF0E, 0, Making::corner},
    {0xFF1A, 0xFE13, Making::centred}, {0xFF1B, 0xFE14, Making::centred},
    {0xFF1F, 0xFE16, Making::centred}, {0xFF3B, 0xFE47, Making::turned},
    {0xFF3D, 0xFE48, Making::turned},  {0xFF5B, 0xFE37, Making::turned},
    {0xFF5D, 0xFE38, Making::turned},  {0xFF5E, 0, Making::turned},
};

const ColumnCharacter* columnCharacter(char32_t character) {
    for (const ColumnCharacter& entry : kColumnCharacters) {
        if (entry.character == character) return &entry;
    }
    return nullptr;
}

// The CJK package looks for a vertical replacement only from U+0800 up.
constexpr char32_t kFirstReplaceable = 0x800;

// Where the family's encoding puts a character; false outside its code
// space.
bool placeInFamily(const Options& options, char32_t character, int& plane, int& slot) {
    if (options.unicode) {
        if (character < kFirstReplaceable || character > 0x10FFFF) return false;
        plane = static_cast<int>(character >> 8);
        slot = static_cast<int>(character & 0xFF);
        return true;
    }
    const std::uint16_t code = unicodeToGb(character);
    return code != 0 && gbCodePlace(options.layout, code, plane, slot);
}

using MappedCharacters = std::map<char32_t, FT_UInt>;

// Every character the maps lead to a glyph, with that glyph: the UCS-4
// map before the BMP one, as the blocks read them.
MappedCharacters mappedCharacters(FT_Face face, const UnicodeMaps& maps) {
    MappedCharacters mapped;
    for (FT_CharMap map : {maps.ucs4, maps.bmp, maps.gb}) {
        if (!map || FT_Set_Charmap(face, map) != 0) continue;
        FT_UInt glyph = 0;
        for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
             code = FT_Get_Next_Char(face, code, &glyph)) {
            const char32_t character =
                map == maps.gb ? gbToUnicode(static_cast<std::uint16_t>(code), true) : code;
            if (character != 0) mapped.emplace(character, glyph);
        }
    }
    return mapped;
}

FT_UInt glyphOf(const MappedCharacters& mapped, char32_t character) {
    const auto found = mapped.find(character);
    return found == mapped.end() ? 0 : found->second;
}

bool inkBox(FT_Face face, FT_UInt glyph, FT_BBox& box) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_contours <= 0) {
        return false;
    }
    FT_Outline_Get_BBox(&face->glyph->outline, &box);
    return true;
}

// The em box's centre, where the package's default box stands in for a
// font whose tables tell none.
struct EmCentre {
    FT_Pos x;
    FT_Pos y;
};

EmCentre emCentre(FT_Face face, const EmBox& box) {
    const FT_Pos em = face->units_per_EM;
    if (box.known) return {em / 2, (box.top + box.bottom) / 2};
    return {em / 2, em * 88 / 100 - em / 2};
}

// A made form, or false for a glyph whose horizontal form already sits
// where a column wants it (the Taiwan convention centres these marks).
bool makeForm(FT_Face face, FT_UInt glyph, Making making, const EmBox& emBox,
              GlyphPlacement& placement) {
    FT_BBox ink;
    if (!inkBox(face, glyph, ink)) return false;
    const FT_Pos em = face->units_per_EM;
    const EmCentre centre = emCentre(face, emBox);
    const FT_Pos inkX = (ink.xMin + ink.xMax) / 2;
    const FT_Pos inkY = (ink.yMin + ink.yMax) / 2;
    const bool leftAligned = inkX < em * 2 / 5;
    placement.moved = true;
    placement.advance = em;
    switch (making) {
        case Making::turned:
            // (x, y) to (cx + y - cy, cy - x + cx): clockwise about the centre.
            placement.matrix = FT_Matrix{0, 0x10000, -0x10000, 0};
            placement.shift = FT_Vector{centre.x - centre.y, centre.y + centre.x};
            return true;
        case Making::corner:
            // Centred on the em (Taiwan) it stays; sitting low, at the left
            // (the mainland) or in the middle, it goes up to the right.
            if (inkY >= centre.y) return false;
            placement.shift = FT_Vector{leftAligned ? em / 2 : std::max<FT_Pos>(0, em * 3 / 4 - inkX),
                                        em / 2};
            return true;
        case Making::centred:
            if (!leftAligned) return false;
            placement.shift = FT_Vector{centre.x - inkX, centre.y - inkY};
            return true;
    }
    return false;
}

bool hasOutline(FT_Face face, FT_UInt glyph) {
    FT_BBox ink;
    return glyph != 0 && inkBox(face, glyph, ink);
}

FT_Pos longerSide(const FT_BBox& box) { return std::max(box.xMax - box.xMin, box.yMax - box.yMin); }
FT_Pos shorterSide(const FT_BBox& box) { return std::min(box.xMax - box.xMin, box.yMax - box.yMin); }

// Half again as large, and a tenth of an em more for small marks.
bool aboutAsLarge(FT_Pos side, FT_Pos original, FT_Pos em) {
    return side * 2 <= original * 3 + em / 5;
}

// A vertical form is mostly its character drawn for the column: turned,
// moved or reshaped, about as large (a font's own may be larger, as Noto's
// turned quotation marks are).
bool plausibleSubstitute(FT_Face face, FT_UInt horizontal, FT_UInt substitute) {
    FT_BBox before;
    FT_BBox after;
    if (!inkBox(face, substitute, after)) return false;
    if (!inkBox(face, horizontal, before)) return true;
    const FT_Pos em = face->units_per_EM;
    return aboutAsLarge(longerSide(after), longerSide(before), em) &&
           aboutAsLarge(shorterSide(after), shorterSide(before), em);
}

// The form of a character the font's 'vert' leaves alone: its
// presentation form's glyph where that has one, else the glyph moved.
bool formWithoutGsub(FT_Face face, const MappedCharacters& mapped, const EmBox& emBox,
                     const ColumnCharacter& entry, FT_UInt horizontal, VerticalForm& form) {
    if (entry.presentationForm != 0) {
        const FT_UInt presentation = glyphOf(mapped, entry.presentationForm);
        if (hasOutline(face, presentation)) {
            form.glyph = presentation;
            form.source = FormSource::presentation;
            return true;
        }
    }
    form.glyph = horizontal;
    form.source = FormSource::made;
    return makeForm(face, horizontal, entry.making, emBox, form.placement);
}

// A 'vert' of which a quarter or more of the substitutes are unlike their
// characters points at the wrong glyphs as a whole (Droid Sans Fallback's
// runs into its ideographs), including where the sizes happen to agree:
// then none of it is taken.
bool trustworthy(FT_Face face, const MappedCharacters& mapped,
                 const std::map<FT_UInt, FT_UInt>& substitutes) {
    int checked = 0;
    int unlike = 0;
    for (const auto& [character, glyph] : mapped) {
        const auto substitute = substitutes.find(glyph);
        if (substitute == substitutes.end()) continue;
        ++checked;
        if (!plausibleSubstitute(face, glyph, substitute->second)) ++unlike;
    }
    return unlike * 4 < checked || checked == 0;
}

// Past the limit, the punctuation and brackets a Chinese column needs
// stay and the rest give way from the highest code point down.
void keepWithinLimit(VerticalForms& found) {
    if (found.forms.size() <= kVerticalFormLimit) return;
    std::vector<VerticalForm> kept;
    std::vector<VerticalForm> others;
    for (const VerticalForm& form : found.forms) {
        (columnCharacter(form.character) ? kept : others).push_back(form);
    }
    const std::size_t room = kVerticalFormLimit - std::min(kVerticalFormLimit, kept.size());
    if (others.size() > room) {
        found.dropped = others.size() - room;
        others.resize(room);
    }
    kept.insert(kept.end(), others.begin(), others.end());
    std::sort(kept.begin(), kept.end(), [](const VerticalForm& a, const VerticalForm& b) {
        return a.character < b.character;
    });
    found.forms = kept;
}

}  // namespace

bool findVerticalForms(const Options& options, FT_Face face, VerticalForms& found,
                       std::string& error) {
    UnicodeMaps maps;
    std::string reason;
    if (!findUnicodeMaps(face, options.platformId, options.encodingId, maps, reason)) {
        error = options.fontPath + ": " + reason;
        return false;
    }
    VerticalLayout layout = readVerticalLayout(face);
    found.emBox = layout.emBox;
    const MappedCharacters mapped = mappedCharacters(face, maps);
    if (!trustworthy(face, mapped, layout.substitutes)) {
        found.gsubDistrusted = true;
        layout.substitutes.clear();
    }
    for (const auto& [character, glyph] : mapped) {
        VerticalForm form;
        form.character = character;
        if (!placeInFamily(options, character, form.plane, form.slot)) continue;
        const auto substitute = layout.substitutes.find(glyph);
        if (substitute != layout.substitutes.end() && hasOutline(face, substitute->second)) {
            form.glyph = substitute->second;
            form.source = FormSource::gsub;
        } else if (const ColumnCharacter* entry = columnCharacter(character)) {
            if (!formWithoutGsub(face, mapped, found.emBox, *entry, glyph, form)) continue;
        } else {
            continue;
        }
        found.forms.push_back(form);
    }
    keepWithinLimit(found);
    return true;
}

const char* formSourceName(FormSource source) {
    switch (source) {
        case FormSource::gsub:
            return "gsub";
        case FormSource::presentation:
            return "form";
        case FormSource::made:
            return "made";
    }
    return "made";
}

std::string verticalGlyphName(char32_t character) {
    char name[32];
    std::snprintf(name, sizeof name, character > 0xFFFF ? "u%05lX.vert" : "uni%04lX.vert",
                  static_cast<unsigned long>(character));
    return name;
}
