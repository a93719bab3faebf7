#include "ttf2pfb/plane_font.h"

#include <array>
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
