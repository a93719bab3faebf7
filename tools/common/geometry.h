// Outlines as closed contours of line and cubic segments, and their
// exact bounding boxes.
#pragma once

#include <ft2build.h>

#include <vector>
#include FT_FREETYPE_H

struct Point {
    double x = 0;
    double y = 0;
};

struct Segment {
    bool cubic = false;
    Point c1;  // control points, used when cubic
    Point c2;
    Point end;
};

// A contour starts at start, runs through its segments and ends where it
// started: the closing segment is always present, a line if need be.
struct Contour {
    Point start;
    std::vector<Segment> segments;
};

// The contours of an outline, every coordinate multiplied by scale.
// Quadratic arcs (with the implied on-curve points between two off-curve
// points) become the cubic arcs that trace the same curve.
std::vector<Contour> cubicContours(const FT_Outline& outline, double scale);

struct Box {
    bool empty = true;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// Grows box to hold the curves themselves, not just their control points.
void addContours(Box& box, const std::vector<Contour>& contours);
void addBox(Box& box, const Box& other);

// The part of addCubic for curves that may reach out of box.
void addCubicExtrema(Box& box, Point from, const Segment& cubic);

inline void addPoint(Box& box, Point p) {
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

inline bool inside(const Box& box, Point p) {
    return p.x >= box.xMin && p.x <= box.xMax && p.y >= box.yMin && p.y <= box.yMax;
}

inline void addCubic(Box& box, Point from, const Segment& cubic) {
    addPoint(box, cubic.end);
    // The curve stays inside the hull of its control points: controls
    // inside the box cannot widen it.
    if (!inside(box, cubic.c1) || !inside(box, cubic.c2)) addCubicExtrema(box, from, cubic);
}

// A segment drawn from from.
inline void addSegment(Box& box, Point from, const Segment& segment) {
    if (segment.cubic) {
        addCubic(box, from, segment);
    } else {
        addPoint(box, segment.end);
    }
}

struct IntBox {
    long xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

// The smallest integer box holding box; all zero for an empty one.
IntBox outwardBox(const Box& box);
