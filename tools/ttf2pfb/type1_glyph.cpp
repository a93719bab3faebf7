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

// Rounds a contour and drops the segments that rounding shrank to a point.
bool roundContour(Contour& contour) {
    contour.start = rounded(contour.start);
    Point current = contour.start;
    size_t kept = 0;
    for (Segment& s : contour.segments) {
        s.end = rounded(s.end);
        s.c1 = rounded(s.c1);
        s.c2 = rounded(s.c2);
        bool point = same(s.end, current) && (!s.cubic || (same(s.c1, current) && same(s.c2, current)));
        if (point) continue;
        contour.segments[kept++] = s;
        current = s.end;
    }
    contour.segments.resize(kept);
    return kept > 0;
}

// Formatting dominates a plane's run time, so the commands go straight
// into room reserved once per glyph.
constexpr size_t kLongestCommand = 6 * 21 + 16;

template <size_t N>
char* putCommand(char* at, const long* args, int count, const char (&op)[N]) {
    *at++ = '\t';
    for (int i = 0; i < count; ++i) {
        at = std::to_chars(at, at + 21, args[i]).ptr;
        *at++ = ' ';
    }
    std::memcpy(at, op, N - 1);
    at += N - 1;
    *at++ = '\n';
    return at;
}

long delta(double to, double from) { return static_cast<long>(to - from); }  // both integral

}  // namespace

FT_Error loadType1Glyph(FT_Face face, FT_UInt glyph, double scale, Type1Glyph& result) {
    FT_Error error = FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING);
    if (error) return error;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Outline;
    result.width = std::lround(slot->metrics.horiAdvance * scale);
    result.sideBearing = std::lround(slot->metrics.horiBearingX * scale);
    result.contours.clear();
    for (Contour& contour : cubicContours(slot->outline, scale)) {
        if (roundContour(contour)) result.contours.push_back(std::move(contour));
    }
    return 0;
}

Box glyphBox(const Type1Glyph& glyph) {
    Box box;
    addContours(box, glyph.contours);
    return box;
}

void appendCharstring(std::string& text, const Type1Glyph& glyph) {
    size_t commands = 2;
    for (const Contour& contour : glyph.contours) commands += contour.segments.size() + 2;
    size_t used = text.size();
    text.resize(used + commands * kLongestCommand);
    char* at = &text[used];

    long args[6] = {glyph.sideBearing, glyph.width};
    at = putCommand(at, args, 2, "hsbw");
    // Type 1's closepath leaves the current point where the last segment
    // ended, not at the start of the closed subpath.
    Point current{static_cast<double>(glyph.sideBearing), 0};
    for (const Contour& contour : glyph.contours) {
        args[0] = delta(contour.start.x, current.x);
        args[1] = delta(contour.start.y, current.y);
        at = putCommand(at, args, 2, "rmoveto");
        current = contour.start;
        size_t count = contour.segments.size();
        const Segment& last = contour.segments.back();
        if (!last.cubic && same(last.end, contour.start)) --count;  // closepath draws it
        for (size_t i = 0; i < count; ++i) {
            const Segment& s = contour.segments[i];
            if (s.cubic) {
                args[0] = delta(s.c1.x, current.x);
                args[1] = delta(s.c1.y, current.y);
                args[2] = delta(s.c2.x, s.c1.x);
                args[3] = delta(s.c2.y, s.c1.y);
                args[4] = delta(s.end.x, s.c2.x);
                args[5] = delta(s.end.y, s.c2.y);
                at = putCommand(at, args, 6, "rrcurveto");
            } else {
                args[0] = delta(s.end.x, current.x);
                args[1] = delta(s.end.y, current.y);
                at = putCommand(at, args, 2, "rlineto");
            }
            current = s.end;
        }
        at = putCommand(at, args, 0, "closepath");
    }
    at = putCommand(at, args, 0, "endchar");
    text.resize(at - text.data());
}
