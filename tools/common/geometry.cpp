#include "common/geometry.h"

#include <cmath>

namespace {

Point scaled(const FT_Vector& v, double scale) { return {v.x * scale, v.y * scale}; }

Point mix(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// The cubic with the same curve as the quadratic arc p0, control, p2.
Segment quadraticAsCubic(Point p0, Point control, Point p2) {
    Segment s;
    s.cubic = true;
    s.c1 = mix(p0, control, 2.0 / 3.0);
    s.c2 = mix(p2, control, 2.0 / 3.0);
    s.end = p2;
    return s;
}

Segment line(Point end) {
    Segment s;
    s.end = end;
    return s;
}

int tagOf(const FT_Outline& outline, int i) { return FT_CURVE_TAG(outline.tags[i]); }

}  // namespace

// Walks one contour of points first..last as the TrueType and PostScript
// point lists define it: on-curve points, quadratic control points
// (with implied midpoints) and pairs of cubic control points.
Point contourSegments(const FT_Outline& outline, int first, int last, double scale, std::vector<Segment>& segments) {
    segments.clear();
    Point start;
    int begin = first;
    int end = last;
    if (tagOf(outline, first) != FT_CURVE_TAG_CONIC) {
        start = scaled(outline.points[first], scale);
        begin = first + 1;
    } else if (tagOf(outline, last) == FT_CURVE_TAG_ON) {
        start = scaled(outline.points[last], scale);
        end = last - 1;
    } else {
        start = mix(scaled(outline.points[first], scale), scaled(outline.points[last], scale), 0.5);
    }

    Point current = start;
    Point controls[2];
    int pending = 0;          // controls waiting for their end point
    bool pendingConic = false;
    for (int i = begin; i <= end + 1; ++i) {
        bool closing = i == end + 1;
        Point p = closing ? start : scaled(outline.points[i], scale);
        int tag = closing ? FT_CURVE_TAG_ON : tagOf(outline, i);
        if (tag == FT_CURVE_TAG_CONIC) {
            if (pendingConic) {
                Point middle = mix(controls[0], p, 0.5);
                segments.push_back(quadraticAsCubic(current, controls[0], middle));
                current = middle;
            }
            controls[0] = p;
            pending = 1;
            pendingConic = true;
        } else if (tag == FT_CURVE_TAG_CUBIC && pending < 2 && !pendingConic) {
            controls[pending++] = p;
        } else {
            if (pendingConic) {
                segments.push_back(quadraticAsCubic(current, controls[0], p));
            } else if (pending == 2) {
                Segment s;
                s.cubic = true;
                s.c1 = controls[0];
                s.c2 = controls[1];
                s.end = p;
                segments.push_back(s);
            } else {
                segments.push_back(line(p));
            }
            current = p;
            pending = 0;
            pendingConic = false;
        }
    }
    return start;
}

void addPoint(Box& box, Point p) {
    if (box.empty) {
        box.empty = false;
        box.xMin = box.xMax = p.x;
        box.yMin = box.yMax = p.y;
        return;
    }
    if (p.x < box.xMin) box.xMin = p.x;
    if (p.x > box.xMax) box.xMax = p.x;
    if (p.y < box.yMin) box.yMin = p.y;
    if (p.y > box.yMax) box.yMax = p.y;
}

namespace {

double cubicAt(double a, double b, double c, double d, double t) {
    double u = 1 - t;
    return u * u * u * a + 3 * u * u * t * b + 3 * u * t * t * c + t * t * t * d;
}

// Parameters in (0, 1) where one coordinate of the cubic a b c d has a
// zero derivative; up to two.
int extremaOf(double a, double b, double c, double d, double roots[2]) {
    // derivative / 3 = qa t^2 + qb t + qc
    double qa = -a + 3 * b - 3 * c + d;
    double qb = 2 * (a - 2 * b + c);
    double qc = b - a;
    double candidates[2];
    int found = 0;
    if (std::fabs(qa) < 1e-12) {
        if (std::fabs(qb) > 1e-12) candidates[found++] = -qc / qb;
    } else {
        double disc = qb * qb - 4 * qa * qc;
        if (disc >= 0) {
            double root = std::sqrt(disc);
            candidates[found++] = (-qb + root) / (2 * qa);
            candidates[found++] = (-qb - root) / (2 * qa);
        }
    }
    int count = 0;
    for (int i = 0; i < found; ++i) {
        if (candidates[i] > 0 && candidates[i] < 1) roots[count++] = candidates[i];
    }
    return count;
}

bool between(double v, double a, double b) { return a < b ? v >= a && v <= b : v >= b && v <= a; }

bool inside(const Box& box, Point p) {
    return p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax;
}

void addCubic(Box& box, Point p0, const Segment& s) {
    addPoint(box, s.end);
    // The curve stays inside the hull of its control points: controls
    // inside the box cannot widen it, and a coordinate whose controls lie
    // between the end points has no inner extremum.
    if (inside(box, s.c1) && inside(box, s.c2)) return;
    double roots[4];
    int n = 0;
    if (!between(s.c1.x, p0.x, s.end.x) || !between(s.c2.x, p0.x, s.end.x))
        n += extremaOf(p0.x, s.c1.x, s.c2.x, s.end.x, roots);
    if (!between(s.c1.y, p0.y, s.end.y) || !between(s.c2.y, p0.y, s.end.y))
        n += extremaOf(p0.y, s.c1.y, s.c2.y, s.end.y, roots + n);
    for (int i = 0; i < n; ++i) {
        addPoint(box, {cubicAt(p0.x, s.c1.x, s.c2.x, s.end.x, roots[i]),
                       cubicAt(p0.y, s.c1.y, s.c2.y, s.end.y, roots[i])});
    }
}

}  // namespace

std::vector<Contour> cubicContours(const FT_Outline& outline, double scale) {
    std::vector<Contour> contours;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        int last = outline.contours[c];
        if (last >= first) {
            contours.emplace_back();
            contours.back().start = contourSegments(outline, first, last, scale, contours.back().segments);
        }
        first = last + 1;
    }
    return contours;
}

void addSegment(Box& box, Point from, const Segment& segment) {
    if (segment.cubic) {
        addCubic(box, from, segment);
    } else {
        addPoint(box, segment.end);
    }
}

void addContour(Box& box, Point start, const Segment* segments, size_t count) {
    addPoint(box, start);
    Point current = start;
    for (size_t i = 0; i < count; ++i) {
        addSegment(box, current, segments[i]);
        current = segments[i].end;
    }
}

void addContours(Box& box, const std::vector<Contour>& contours) {
    for (const Contour& contour : contours)
        addContour(box, contour.start, contour.segments.data(), contour.segments.size());
}

void addBox(Box& box, const Box& other) {
    if (other.empty) return;
    addPoint(box, {other.xMin, other.yMin});
    addPoint(box, {other.xMax, other.yMax});
}

IntBox outwardBox(const Box& box) {
    IntBox b;
    if (box.empty) return b;
    // A hair of tolerance keeps an extremum computed as 500.0000000001
    // from widening the box by a whole unit.
    const double eps = 1e-7;
    b.xMin = static_cast<long>(std::floor(box.xMin + eps));
    b.yMin = static_cast<long>(std::floor(box.yMin + eps));
    b.xMax = static_cast<long>(std::ceil(box.xMax - eps));
    b.yMax = static_cast<long>(std::ceil(box.yMax - eps));
    return b;
}
