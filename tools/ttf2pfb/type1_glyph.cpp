#include "ttf2pfb/type1_glyph.h"

#include <cmath>
#include <charconv>
#include <cstring>

namespace {

// Half away from zero, like std::round, but without a library call: this
// runs for every point of every glyph.
double roundedValue(double v) { return static_cast<double>(static_cast<long>(v + (v < 0 ? -0.5 : 0.5))); }

Point rounded(Point p) { return {roundedValue(p.x), roundedValue(p.y)}; }

bool same(Point a, Point b) { return a.x == b.x && a.y == b.y; }

// Rounds the segments of a contour from start and drops those that
// rounding shrank to a point; returns how many are left at the front.
size_t roundSegments(Point start, std::vector<Segment>& segments) {
    Point current = start;
    size_t kept = 0;
    for (Segment& s : segments) {
        s.end = rounded(s.end);
        if (s.cubic) {
            s.c1 = rounded(s.c1);
            s.c2 = rounded(s.c2);
        }
        bool point = same(s.end, current) && (!s.cubic || (same(s.c1, current) && same(s.c2, current)));
        if (point) continue;
        segments[kept++] = s;
        current = s.end;
    }
    return kept;
}

// Formatting dominates a plane's run time, so the commands go straight
// into room reserved once per contour, and the short numbers that make up
// nearly all of them skip the general conversion.
constexpr size_t kLongestCommand = 6 * 21 + 16;

const char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* putNumber(char* at, long value) {
    unsigned long u = static_cast<unsigned long>(value);
    if (value < 0) {
        *at++ = '-';
        u = 0 - u;
    }
    if (u < 10) {
        *at = static_cast<char>('0' + u);
        return at + 1;
    }
    if (u < 100) {
        std::memcpy(at, kTwoDigits + 2 * u, 2);
        return at + 2;
    }
    if (u < 1000) {
        *at = static_cast<char>('0' + u / 100);
        std::memcpy(at + 1, kTwoDigits + 2 * (u % 100), 2);
        return at + 3;
    }
    return std::to_chars(at, at + 20, u).ptr;
}

template <size_t N>
char* putCommand(char* at, const long* args, int count, const char (&op)[N]) {
    *at++ = '\t';
    for (int i = 0; i < count; ++i) {
        at = putNumber(at, args[i]);
        *at++ = ' ';
    }
    std::memcpy(at, op, N - 1);
    at += N - 1;
    *at++ = '\n';
    return at;
}

long delta(double to, double from) { return static_cast<long>(to - from); }  // both integral

// The commands of one rounded contour; pen is the current point, which
// Type 1's closepath leaves where the last segment ended, not at the start
// of the closed subpath.
char* putContour(char* at, Point start, const Segment* segments, size_t count, Point& pen) {
    long args[6] = {delta(start.x, pen.x), delta(start.y, pen.y)};
    at = putCommand(at, args, 2, "rmoveto");
    pen = start;
    const Segment& last = segments[count - 1];
    if (!last.cubic && same(last.end, start)) --count;  // closepath draws it
    for (size_t i = 0; i < count; ++i) {
        const Segment& s = segments[i];
        if (s.cubic) {
            args[0] = delta(s.c1.x, pen.x);
            args[1] = delta(s.c1.y, pen.y);
            args[2] = delta(s.c2.x, s.c1.x);
            args[3] = delta(s.c2.y, s.c1.y);
            args[4] = delta(s.end.x, s.c2.x);
            args[5] = delta(s.end.y, s.c2.y);
            at = putCommand(at, args, 6, "rrcurveto");
        } else {
            args[0] = delta(s.end.x, pen.x);
            args[1] = delta(s.end.y, pen.y);
            at = putCommand(at, args, 2, "rlineto");
        }
        pen = s.end;
    }
    return putCommand(at, args, 0, "closepath");
}

}  // namespace

FT_Error appendType1Glyph(FT_Face face, FT_UInt glyph, double scale, std::vector<Segment>& scratch,
                          TextBuffer& text, Box& box) {
    FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error) return error;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Outline;
    const FT_Outline& outline = slot->outline;
    long args[2] = {std::lround(slot->metrics.horiBearingX * scale), std::lround(slot->metrics.horiAdvance * scale)};
    char* at = putCommand(roomFor(text, kLongestCommand), args, 2, "hsbw");
    text.size = at - text.data;

    Box glyphBox;
    Point pen{static_cast<double>(args[0]), 0};
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        int last = outline.contours[c];
        int from = first;
        first = last + 1;
        if (last < from) continue;
        Point start = rounded(contourSegments(outline, from, last, scale, scratch));
        size_t kept = roundSegments(start, scratch);
        if (kept == 0) continue;
        addContour(glyphBox, start, scratch.data(), kept);
        at = putContour(roomFor(text, (kept + 2) * kLongestCommand), start, scratch.data(), kept, pen);
        text.size = at - text.data;
    }
    at = putCommand(roomFor(text, kLongestCommand), args, 0, "endchar");
    text.size = at - text.data;
    addBox(box, glyphBox);
    return 0;
}

void appendEmptyCharstring(TextBuffer& text) { append(text, "\t0 0 hsbw\n\tendchar\n"); }
