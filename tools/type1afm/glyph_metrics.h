// What an AFM file says about a Type 1 font, and the glyphs as the
// readers measure them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/font_info.h"
#include "common/geometry.h"

struct GlyphMetrics {
    int code = -1;  // -1: not in the built-in encoding
    std::string name;
    long width = 0;
    IntBox box;
};

struct FontMetrics {
    std::string fontName;
    FontInfo info;
    IntBox bbox;  // union of the glyphs' exact boxes
    // Encoded glyphs by code, then the others by glyph index; no .notdef.
    std::vector<GlyphMetrics> glyphs;
};

// One glyph as a reader measured it.
struct MeasuredGlyph {
    std::string name;
    long width = 0;
    Box box;  // exact, empty without an outline
};

// Every glyph of a font, numbered as FreeType numbers them (.notdef is
// glyph 0), and the glyph of every code of the built-in encoding (0 for
// none).
struct FontGlyphs {
    std::vector<MeasuredGlyph> byIndex;
    std::array<int, 256> indexOfCode{};
};

// AFM numbers are a few digits long; a font's value beyond this is broken,
// and rounding it could overflow a long.
constexpr double kMetricLimit = 1e9;

// value rounded into out when it lies within kMetricLimit.
bool roundedMetric(double value, long& out);

// Rounds width into glyph; false when it or the box lies beyond
// kMetricLimit.
bool setMeasurement(MeasuredGlyph& glyph, double width, const Box& box);

// Fills metrics.glyphs and metrics.bbox from glyphs.
void assembleGlyphs(const FontGlyphs& glyphs, FontMetrics& metrics);
