// Walking one contour of an outline as line and cubic segments, for
// callers that take each segment as it comes.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "common/geometry.h"

namespace contour_walk {

inline Point scaled(const FT_Vector& v, double scale) { return {v.x * scale, v.y * scale}; }

inline Point mix(Point a, Point b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// The cubic with the same curve as the quadratic arc p0, control, p2.
inline Segment quadraticAsCubic(Point p0, Point control, Point p2) {
    Segment s;
    s.cubic = true;
    s.c1 = mix(p0, control, 2.0 / 3.0);
    s.c2 = mix(p2, control, 2.0 / 3.0);
    s.end = p2;
    return s;
}

inline int tagOf(const FT_Outline& outline, int i) { return FT_CURVE_TAG(outline.tags[i]); }

}  // namespace contour_walk

// Where the contour of points first..last starts (an on-curve point, or
// the middle of two quadratic controls), and the points left to walk.
struct ContourStart {
    Point start;
    int begin;
    int end;
};

inline ContourStart contourStart(const FT_Outline& outline, int first, int last, double scale) {
    using namespace contour_walk;
    if (tagOf(outline, first) != FT_CURVE_TAG_CONIC)
        return {scaled(outline.points[first], scale), first + 1, last};
    if (tagOf(outline, last) == FT_CURVE_TAG_ON)
        return {scaled(outline.points[last], scale), first, last - 1};
    return {mix(scaled(outline.points[first], scale), scaled(outline.points[last], scale), 0.5),
            first, last};
}

// Walks the contour of points first..last as the TrueType and PostScript
// point lists define it: on-curve points, quadratic control points (with
// implied midpoints) and pairs of cubic control points, every coordinate
// multiplied by scale. Hands each segment to onSegment, the last one
// always back to the start, which it returns.
template <typename OnSegment>
Point walkContour(const FT_Outline& outline, int first, int last, double scale,
                  OnSegment&& onSegment) {
    using namespace contour_walk;
    ContourStart from = contourStart(outline, first, last, scale);
    Point start = from.start;
    int begin = from.begin;
    int end = from.end;
    Point current = start;
    Point controls[2];
    int pending = 0;  // controls waiting for their end point
    bool pendingConic = false;
    for (int i = begin; i <= end + 1; ++i) {
        bool closing = i == end + 1;
        Point p = closing ? start : scaled(outline.points[i], scale);
        int tag = closing ? FT_CURVE_TAG_ON : tagOf(outline, i);
        if (tag == FT_CURVE_TAG_CONIC) {
            if (pendingConic) {
                Point middle = mix(controls[0], p, 0.5);
                onSegment(quadraticAsCubic(current, controls[0], middle));
                current = middle;
            }
            controls[0] = p;
            pending = 1;
            pendingConic = true;
        } else if (tag == FT_CURVE_TAG_CUBIC && pending < 2 && !pendingConic) {
            controls[pending++] = p;
        } else {
            Segment s;
            if (pendingConic) {
                s = quadraticAsCubic(current, controls[0], p);
            } else if (pending == 2) {
                s.cubic = true;
                s.c1 = controls[0];
                s.c2 = controls[1];
                s.end = p;
            } else {
                s.end = p;
            }
            onSegment(s);
            current = p;
            pending = 0;
            pendingConic = false;
        }
    }
    return start;
}
