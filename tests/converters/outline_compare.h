// Comparing glyphs of two faces the way a reader sees them: outlines on a
// 1000-unit em and rendered bitmaps.
#pragma once

#include <ft2build.h>

#include <string>
#include <vector>
#include FT_FREETYPE_H

struct OpenFace {
    explicit OpenFace(const std::string& path, int index = 0);
    ~OpenFace();
    OpenFace(const OpenFace&) = delete;
    OpenFace& operator=(const OpenFace&) = delete;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Error error = 0;
};

struct CurvePiece {
    int degree = 1;     // 1 line, 2 quadratic, 3 cubic
    double x[4], y[4];  // start, controls, end (controls unused for lines)
};

using GlyphPath = std::vector<std::vector<CurvePiece>>;

// The unhinted outline in units of a 1000-unit em.
GlyphPath glyphPath(FT_Face face, FT_UInt glyph);

// "" when both paths trace the same curves: at the ends and at a third and
// two thirds of every piece, x and y differ by tolerance units at most;
// pieces shorter than two units may be missing on either side. Otherwise
// what differs.
std::string comparePaths(const GlyphPath& expected, const GlyphPath& actual, double tolerance);

struct GrayBitmap {
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<unsigned char> gray;
};

GrayBitmap renderAt64px(FT_Face face, FT_UInt glyph);

// The largest gray level difference of two bitmaps placed at their origins.
int largestDifference(const GrayBitmap& a, const GrayBitmap& b);

// The advance width on a 1000-unit em.
double advanceWidth(FT_Face face, FT_UInt glyph);
