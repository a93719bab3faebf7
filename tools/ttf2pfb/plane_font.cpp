#include "ttf2pfb/plane_font.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "common/files.h"
#include "common/freetype_session.h"
#include "common/ft_error.h"
#include "ttf2pfb/encoding_file.h"
#include "ttf2pfb/face_choice.h"
#include "ttf2pfb/slot_glyphs.h"
#include "ttf2pfb/type1_glyph.h"
#include "ttf2pfb/type1_writer.h"
#include "ttf2pfb/unicode_blocks.h"
#include "ttf2pfb/vertical_forms.h"

namespace {

constexpr long kLargestUniqueId = 16777215;  // UniqueID is a 24-bit number

// The face that options name, else the one that serves Simplified
// Chinese. Naming it spares opening every face of a large collection
// again for each block.
bool openFace(const Options& options, FreeTypeSession& session, std::string& error) {
    const std::string& path = options.fontPath;
    if (!checkReadable(path, error)) return false;
    FT_Error status = startFreeType(session);
    if (status) {
        error = path + ": cannot start FreeType (" + freetypeErrorText(status) + ")";
        return false;
    }
    if (options.faceIndex >= 0) {
        status = FT_New_Face(session.library, path.c_str(), options.faceIndex, &session.face);
        if (status) {
            error = path + ": cannot open face " + std::to_string(options.faceIndex) + " (" +
                    freetypeErrorText(status) + ")";
            return false;
        }
    } else if (!openChineseFace(session.library, path, session.face, error)) {
        return false;
    }
    if (!FT_IS_SCALABLE(session.face) || session.face->units_per_EM == 0) {
        error = path + ": not an outline font";
        return false;
    }
    return true;
}

void appendEntryHead(TextBuffer& text, const std::string& name) {
    append(text, "/");
    append(text, name);
    append(text, " {\n");
}

void appendEntryTail(TextBuffer& text) { append(text, "\t} ND\n"); }

// Converts every distinct glyph of the plane once, in slot order.
void convertGlyphs(FT_Face face, double scale, const std::string& path, PlaneGlyphs& slots,
                   Type1Font& font, TextBuffer& text) {
    std::set<std::string> done;
    Box bbox;
    appendEntryHead(text, ".notdef");
    appendEmptyCharstring(text);
    appendEntryTail(text);
    font.charStringCount = 1;
    done.insert(".notdef");
    for (int slot = 0; slot < 256; ++slot) {
        SlotGlyph& entry = slots[slot];
        if (entry.glyph == 0 || done.count(entry.name)) continue;
        size_t entryStart = text.size;
        appendEntryHead(text, entry.name);
        FT_Error status = appendType1Glyph(face, entry.glyph, scale, text, bbox);
        if (status) {
            text.size = entryStart;
            std::fprintf(stderr, "ttf2pfb: %s: glyph %u of slot %d left empty (%s)\n", path.c_str(),
                         entry.glyph, slot, glyphErrorText(status).c_str());
            entry = SlotGlyph{0, ".notdef", ""};
            continue;
        }
        appendEntryTail(text);
        ++font.charStringCount;
        done.insert(entry.name);
    }
    font.bbox = outwardBox(bbox);
}

// The vertical forms, each under its own name, in code order after
// .notdef; a form that can't be converted leaves its code empty.
void convertVerticalGlyphs(FT_Face face, double scale, const std::string& path,
                           const VerticalForms& found, Type1Font& font, TextBuffer& text) {
    Box bbox;
    appendEntryHead(text, ".notdef");
    appendEmptyCharstring(text);
    appendEntryTail(text);
    font.charStringCount = 1;
    for (std::size_t code = 0; code < found.forms.size(); ++code) {
        const VerticalForm& form = found.forms[code];
        const std::string name = verticalGlyphName(form.character);
        size_t entryStart = text.size;
        appendEntryHead(text, name);
        FT_Error status =
            appendPlacedType1Glyph(face, form.glyph, form.placement, scale, text, bbox);
        if (status) {
            text.size = entryStart;
            std::fprintf(stderr, "ttf2pfb: %s: vertical form of U+%04lX left empty (%s)\n",
                         path.c_str(), static_cast<unsigned long>(form.character),
                         glyphErrorText(status).c_str());
            continue;
        }
        appendEntryTail(text);
        ++font.charStringCount;
        font.encoding[code] = name;
    }
    font.bbox = outwardBox(bbox);
}

long onThousandUnitEm(long value, long unitsPerEm) {
    return std::lround(static_cast<double>(value) * 1000.0 / unitsPerEm);
}

bool findMaps(const Options& options, FT_Face face, UnicodeMaps& maps, std::string& error) {
    std::string reason;
    if (findUnicodeMaps(face, options.platformId, options.encodingId, maps, reason)) return true;
    error = options.fontPath + ": " + reason;
    return false;
}

// The glyph of every slot of the plane or block that options ask for.
bool findSlotGlyphs(const Options& options, FT_Face face, PlaneGlyphs& slots, std::string& error) {
    if (options.unicode) {
        UnicodeMaps maps;
        if (!findMaps(options, face, maps, error)) return false;
        slots = blockGlyphs(face, maps, options.plane);
        return true;
    }
    FT_CharMap charmap = findCharmap(face, options.platformId, options.encodingId);
    if (!charmap) {
        error = options.fontPath + ": no cmap for platform " + std::to_string(options.platformId) +
                ", encoding " + std::to_string(options.encodingId);
        return false;
    }
    slots =
        planeGlyphs(face, charmap, planeCodes(options.layout, options.plane), options.layout.gbk);
    return true;
}

}  // namespace

bool listBlocks(const Options& options, std::string& text, std::string& error) {
    FreeTypeSession session;
    if (!openFace(options, session, error)) return false;
    UnicodeMaps maps;
    if (!findMaps(options, session.face, maps, error)) return false;
    // The face first: the registrations that read the font file itself
    // must name the face of a collection that the subfonts come from.
    text += "face " + std::to_string(session.face->face_index & 0xFFFF) + "\n";
    for (int block : blocksWithGlyphs(session.face, maps)) text += blockSuffix(block) + "\n";
    return true;
}

bool convertPlane(const Options& options, PlaneFiles& files, std::string& error) {
    FreeTypeSession session;
    if (!openFace(options, session, error)) return false;
    FT_Face face = session.face;
    PlaneGlyphs slots;
    if (!findSlotGlyphs(options, face, slots, error)) return false;
    double scale = 1000.0 / face->units_per_EM;

    Type1Font font;
    font.fontName = options.fontName + planeSuffix(options);
    font.info = readFontInfo(face, scale);
    long long uniqueId = options.uniqueIdBase + options.plane;
    font.hasUniqueId = options.hasUniqueIdBase && uniqueId >= 0 && uniqueId <= kLargestUniqueId;
    font.uniqueId = static_cast<long>(uniqueId);
    convertGlyphs(face, scale, options.fontPath, slots, font, files.charStrings);
    std::array<std::string, 256> encNames;
    for (int slot = 0; slot < 256; ++slot) {
        font.encoding[slot] = slots[slot].name;
        encNames[slot] = slots[slot].encName.empty() ? slots[slot].name : slots[slot].encName;
    }

    files.encodingText = encodingText(vectorNameFor(options.outputPath), encNames);
    files.fontHead = type1Head(font);
    files.fontTail = type1Tail();
    return true;
}

bool listVerticalForms(const Options& options, std::string& text, std::string& error) {
    FreeTypeSession session;
    if (!openFace(options, session, error)) return false;
    VerticalForms found;
    if (!findVerticalForms(options, session.face, found, error)) return false;
    const long em = session.face->units_per_EM;
    text += "face " + std::to_string(session.face->face_index & 0xFFFF) + "\n";
    if (found.emBox.known) {
        text += "embox " + std::to_string(onThousandUnitEm(found.emBox.top, em)) + " " +
                std::to_string(onThousandUnitEm(found.emBox.bottom, em)) + "\n";
    } else {
        text += "embox none\n";
    }
    for (const VerticalForm& form : found.forms) {
        char line[64];
        std::snprintf(line, sizeof line, "%d %d %04lX %s\n", form.plane, form.slot,
                      static_cast<unsigned long>(form.character), formSourceName(form.source));
        text += line;
    }
    return true;
}

bool convertVerticalFont(const Options& options, PlaneFiles& files, std::string& error) {
    FreeTypeSession session;
    if (!openFace(options, session, error)) return false;
    FT_Face face = session.face;
    VerticalForms found;
    if (!findVerticalForms(options, face, found, error)) return false;
    if (found.dropped > 0) {
        std::fprintf(stderr,
                     "ttf2pfb: %s: %zu more characters have vertical forms than the %zu codes"
                     " of one subfont: the highest of them are left out\n",
                     options.fontPath.c_str(), found.dropped, kVerticalFormLimit);
    }
    if (found.gsubDistrusted) {
        std::fprintf(stderr,
                     "ttf2pfb: %s: the GSUB vert feature puts glyphs unlike their characters"
                     " in their place (a quarter or more of them): left aside\n",
                     options.fontPath.c_str());
    }
    double scale = 1000.0 / face->units_per_EM;
    Type1Font font;
    font.fontName = options.fontName + kVerticalSuffix;
    font.info = readFontInfo(face, scale);
    font.encoding.fill(".notdef");
    convertVerticalGlyphs(face, scale, options.fontPath, found, font, files.charStrings);
    files.encodingText = encodingText(vectorNameFor(options.outputPath), font.encoding);
    files.fontHead = type1Head(font);
    files.fontTail = type1Tail();
    return true;
}
