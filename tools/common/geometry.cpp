/*
 * Turns FreeType outlines into contours of lines and cubics, finds the box that the curves
 * themselves fill and rounds it outward to integers. A box grows segment by segment from the
 * contour's start, and addCubicExtrema is needed only where control points reach outside it.
 */
#include "common/geometry.h"

#include <cmath>

#include "common/contour_walk.h"

namespace {

Point contourSegments(const FT_Outline& outline, int first, int last, double scale,
                      std::vector<Segment>& segments) {
    segments.clear();
    return walkContour(outline, first, last, scale,
                       [&](const Segment& s) { segments.push_back(s); });
}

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
    // Without a quadratic term the derivative is linear and has one root at most. For 0, 1, 1, 0
    // this gives qa = 0, qb = -2, qc = 1 and t = 0.5, where cubicAt yields 0.75.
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
        // The ends are left out, as addContour and addCubic have already put both end points in
        // the box.
        if (candidates[i] > 0 && candidates[i] < 1) roots[count++] = candidates[i];
    }
    return count;
}

bool between(double v, double a, double b) { return a < b ? v >= a && v <= b : v >= b && v <= a; }

}  // namespace

void addCubicExtrema(Box& box, Point p0, const Segment& s) {
    // A coordinate whose controls lie between the end points has no inner
    // extremum.
    double roots[4];
    // Each coordinate gives up to two roots, so four fit; those of y are stored behind those of x.
    int n = 0;
    if (!between(s.c1.x, p0.x, s.end.x) || !between(s.c2.x, p0.x, s.end.x))
        n += extremaOf(p0.x, s.c1.x, s.c2.x, s.end.x, roots);
    if (!between(s.c1.y, p0.y, s.end.y) || !between(s.c2.y, p0.y, s.end.y))
        n += extremaOf(p0.y, s.c1.y, s.c2.y, s.end.y, roots + n);
    for (int i = 0; i < n; ++i) {
        // Both coordinates are taken at the same t, so the added point lies on the curve and
        // cannot widen the box too far.
        addPoint(box, {cubicAt(p0.x, s.c1.x, s.c2.x, s.end.x, roots[i]),
                       cubicAt(p0.y, s.c1.y, s.c2.y, s.end.y, roots[i])});
    }
}

std::vector<Contour> cubicContours(const FT_Outline& outline, double scale) {
    std::vector<Contour> contours;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        int last = outline.contours[c];
        // A contour without points is skipped and gets no entry in the result.
        if (last >= first) {
            contours.emplace_back();
            contours.back().start =
                contourSegments(outline, first, last, scale, contours.back().segments);
        }
        first = last + 1;
    }
    return contours;
}

namespace {

void addContour(Box& box, Point start, const Segment* segments, size_t count) {
    addPoint(box, start);
    Point current = start;
    for (size_t i = 0; i < count; ++i) {
        addSegment(box, current, segments[i]);
        current = segments[i].end;
    }
}

}  // namespace

void addContours(Box& box, const std::vector<Contour>& contours) {
    for (const Contour& contour : contours)
        addContour(box, contour.start, contour.segments.data(), contour.segments.size());
}

void addBox(Box& box, const Box& other) {
    // An empty box holds zeros, which would wrongly pull the origin into the result.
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
    // A minimum of 499.99999999 becomes 500 rather than 499, while a maximum of 500.3 still goes
    // up to 501.
    b.xMin = static_cast<long>(std::floor(box.xMin + eps));
    b.yMin = static_cast<long>(std::floor(box.yMin + eps));
    b.xMax = static_cast<long>(std::ceil(box.xMax - eps));
    b.yMax = static_cast<long>(std::ceil(box.yMax - eps));
    return b;
}
