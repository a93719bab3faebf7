#include "ttf2pfb/type1_glyph.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/contour_walk.h"
#include "common/ft_error.h"
#include FT_OUTLINE_H

namespace {

// Half away from zero, like std::round, but without a library call or a
// branch on the sign: this runs for every coordinate of every glyph.
long roundedValue(double v) { return static_cast<long>(v + std::copysign(0.5, v)); }

// A point on the 1000-unit em after rounding.
struct IntPoint {
    long x = 0;
    long y = 0;
};

IntPoint rounded(Point p) { return {roundedValue(p.x), roundedValue(p.y)}; }

bool same(IntPoint a, IntPoint b) { return a.x == b.x && a.y == b.y; }

Point asPoint(IntPoint p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }

// Formatting is a large part of a plane's run time, so the commands go straight
// into room reserved for them, and the numbers below 1000 that make up
// nearly all of them come ready-made from a table, with their blank.
constexpr size_t kLongestCommand = 6 * 21 + 16;

constexpr long kTableLimit = 1000;

struct NumberText {
    char text[7];  // digits and a blank, in the first length bytes
    unsigned char length;
};

constexpr std::array<NumberText, 2 * kTableLimit - 1> makeNumberTexts() {
    std::array<NumberText, 2 * kTableLimit - 1> table{};
    for (long value = 1 - kTableLimit; value < kTableLimit; ++value) {
        NumberText& entry = table[value + kTableLimit - 1];
        char digits[4] = {};
        int count = 0;
        for (long u = value < 0 ? -value : value; count == 0 || u > 0; u /= 10)
            digits[count++] = '0' + u % 10;
        int at = 0;
        if (value < 0) entry.text[at++] = '-';
        while (count > 0) entry.text[at++] = digits[--count];
        entry.text[at++] = ' ';
        entry.length = static_cast<unsigned char>(at);
    }
    return table;
}

constexpr std::array<NumberText, 2 * kTableLimit - 1> kNumberTexts = makeNumberTexts();

char* putLongNumber(char* at, long value) {
    at = std::to_chars(at, at + 20, value).ptr;
    *at = ' ';
    return at + 1;
}

// The number and a blank; may write up to eight bytes.
inline char* putNumber(char* at, long value) {
    if (value <= -kTableLimit || value >= kTableLimit) return putLongNumber(at, value);
    const NumberText& entry = kNumberTexts[value + kTableLimit - 1];
    std::memcpy(at, &entry, sizeof entry);
    return at + entry.length;
}

// What t1asm makes of a number: one byte up to 107, two up to 1131, five
// beyond.
inline long encodedSize(long value) {
    long magnitude = value < 0 ? -value : value;
    return magnitude <= 107 ? 1 : magnitude <= 1131 ? 2 : 5;
}

// Writes one command and adds what it will take in the charstring to
// bytes.
template <size_t N>
char* putCommand(char* at, const long* args, int count, const char (&op)[N], long& bytes) {
    *at++ = '\t';
    bytes += 1;
    for (int i = 0; i < count; ++i) {
        at = putNumber(at, args[i]);
        bytes += encodedSize(args[i]);
    }
    std::memcpy(at, op, N - 1);
    at += N - 1;
    *at++ = '\n';
    return at;
}

// Takes the segments of one contour as the walk hands them over, rounds
// them and writes the commands. pen is the current point of the
// charstring, which Type 1's closepath leaves where the last segment
// ended, not at the start of the closed subpath.
struct ContourWriter {
    TextBuffer& text;
    Box& box;
    IntPoint& pen;
    long& bytes;  // of the charstring so far
    IntPoint start;
    bool started;
    // The last segment written, which closepath may draw instead: where
    // its text begins, the pen before it, and whether it is a line.
    size_t lastAt;
    long bytesBefore;
    IntPoint penBefore;
    bool lastIsLine;
};

inline void takeSegment(ContourWriter& w, const Segment& segment) {
    IntPoint& pen = w.pen;
    IntPoint current = w.started ? pen : w.start;
    IntPoint end = rounded(segment.end);
    IntPoint c1, c2;
    if (segment.cubic) {
        c1 = rounded(segment.c1);
        c2 = rounded(segment.c2);
        if (same(end, current) && same(c1, current) && same(c2, current))
            return;  // rounded to a point
    } else if (same(end, current)) {
        return;
    }
    char* at = roomFor(w.text, 2 * kLongestCommand);
    if (!w.started) {
        addPoint(w.box, asPoint(w.start));
        long args[2] = {w.start.x - pen.x, w.start.y - pen.y};
        at = putCommand(at, args, 2, "rmoveto", w.bytes);
        pen = w.start;
        w.started = true;
    }
    w.lastAt = at - w.text.data;
    w.bytesBefore = w.bytes;
    w.penBefore = pen;
    w.lastIsLine = !segment.cubic;
    if (segment.cubic) {
        long args[6] = {c1.x - pen.x, c1.y - pen.y, c2.x - c1.x,
                        c2.y - c1.y,  end.x - c2.x, end.y - c2.y};
        at = putCommand(at, args, 6, "rrcurveto", w.bytes);
        Segment exact;
        exact.cubic = true;
        exact.c1 = asPoint(c1);
        exact.c2 = asPoint(c2);
        exact.end = asPoint(end);
        addCubic(w.box, asPoint(pen), exact);
    } else {
        long args[2] = {end.x - pen.x, end.y - pen.y};
        at = putCommand(at, args, 2, "rlineto", w.bytes);
        addPoint(w.box, asPoint(end));
    }
    pen = end;
    w.text.size = at - w.text.data;
}

void finishContour(ContourWriter& w) {
    if (!w.started) return;  // nothing left after rounding
    // The last segment always ends at the start; closepath draws a line.
    if (w.lastIsLine && same(w.pen, w.start)) {
        w.text.size = w.lastAt;
        w.bytes = w.bytesBefore;
        w.pen = w.penBefore;
    }
    long none[1] = {0};
    w.text.size =
        putCommand(roomFor(w.text, kLongestCommand), none, 0, "closepath", w.bytes) - w.text.data;
}

}  // namespace

FT_Error appendType1Glyph(FT_Face face, FT_UInt glyph, double scale, TextBuffer& text, Box& box) {
    return appendPlacedType1Glyph(face, glyph, GlyphPlacement{}, scale, text, box);
}

FT_Error appendPlacedType1Glyph(FT_Face face, FT_UInt glyph, const GlyphPlacement& placement,
                                double scale, TextBuffer& text, Box& box) {
    FT_Error error =
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error) return error;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Outline;
    FT_Outline& outline = slot->outline;
    long args[2] = {std::lround(slot->metrics.horiBearingX * scale),
                    std::lround(slot->metrics.horiAdvance * scale)};
    if (placement.moved) {
        // A turned or moved glyph starts where its outline now begins.
        FT_Outline_Transform(&outline, &placement.matrix);
        FT_Outline_Translate(&outline, placement.shift.x, placement.shift.y);
        FT_BBox cbox;
        FT_Outline_Get_CBox(&outline, &cbox);
        args[0] = outline.n_points > 0 ? std::lround(cbox.xMin * scale) : 0;
        args[1] = std::lround(placement.advance * scale);
    }
    size_t glyphStart = text.size;
    long bytes = kCharstringLead;
    char* at = putCommand(roomFor(text, kLongestCommand), args, 2, "hsbw", bytes);
    text.size = at - text.data;

    Box glyphBox;
    IntPoint pen{args[0], 0};
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        int last = outline.contours[c];
        int from = first;
        first = last + 1;
        if (last < from) continue;
        IntPoint start = rounded(contourStart(outline, from, last, scale).start);
        ContourWriter writer{text, glyphBox, pen, bytes, start, false, 0, 0, IntPoint{}, false};
        walkContour(outline, from, last, scale, [&](const Segment& s) { takeSegment(writer, s); });
        finishContour(writer);
    }
    at = putCommand(roomFor(text, kLongestCommand), args, 0, "endchar", bytes);
    text.size = at - text.data;
    if (bytes > kCharstringLimit) {
        text.size = glyphStart;
        return kCharstringTooLong;
    }
    addBox(box, glyphBox);
    return 0;
}

void appendEmptyCharstring(TextBuffer& text) { append(text, "\t0 0 hsbw\n\tendchar\n"); }

std::string glyphErrorText(FT_Error error) {
    if (error != kCharstringTooLong) return freetypeErrorText(error);
    return "its charstring would pass the " + std::to_string(kCharstringLimit) +
           " bytes Type 1 interpreters take";
}
