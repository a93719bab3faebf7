/*
 * Turns FreeType glyphs into plain data and measures how far two of them differ. For outlines,
 * FreeType walks the loaded glyph and calls back for each move, line and curve; the callbacks
 * gather contours of pieces, and two such paths are then compared side by side at sample points.
 * Bitmaps are copied out and compared pixel by pixel on a common origin. Each measurement loads
 * its glyph anew and copies what it needs, so results outlive later loads.
 */
#include "outline_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include FT_OUTLINE_H

// A face needs its library, so it is opened only when the library came up; error holds the code of
// the step that failed.
OpenFace::OpenFace(const std::string& path, int index) {
    error = FT_Init_FreeType(&library);
    if (!error) error = FT_New_Face(library, path.c_str(), index, &face);
}

OpenFace::~OpenFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

namespace {

struct PathBuilder {
    GlyphPath path;
    double x = 0, y = 0;
};

constexpr double kUnit = 64.0;  // 26.6 at 1000 pixels per em: 1/64 unit

void begin(PathBuilder& b, const FT_Vector* to) {
    b.path.emplace_back();
    b.x = to->x / kUnit;
    b.y = to->y / kUnit;
}

// A piece starts where the last one ended, as FreeType passes only the new points. begin() must
// have opened a contour, since back() needs one.
void add(PathBuilder& b, int degree, const FT_Vector* const* points) {
    CurvePiece piece;
    piece.degree = degree;
    piece.x[0] = b.x;
    piece.y[0] = b.y;
    for (int i = 0; i < degree; ++i) {
        piece.x[i + 1] = points[i]->x / kUnit;
        piece.y[i + 1] = points[i]->y / kUnit;
    }
    b.x = piece.x[degree];
    b.y = piece.y[degree];
    b.path.back().push_back(piece);
}

int onMove(const FT_Vector* to, void* user) {
    begin(*static_cast<PathBuilder*>(user), to);
    return 0;
}

int onLine(const FT_Vector* to, void* user) {
    const FT_Vector* points[] = {to};
    add(*static_cast<PathBuilder*>(user), 1, points);
    return 0;
}

int onConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    const FT_Vector* points[] = {control, to};
    add(*static_cast<PathBuilder*>(user), 2, points);
    return 0;
}

int onCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    const FT_Vector* points[] = {c1, c2, to};
    add(*static_cast<PathBuilder*>(user), 3, points);
    return 0;
}

void pointAt(const CurvePiece& p, double t, double& x, double& y) {
    double u = 1 - t;
    switch (p.degree) {
        case 1:
            x = u * p.x[0] + t * p.x[1];
            y = u * p.y[0] + t * p.y[1];
            break;
        case 2:
            x = u * u * p.x[0] + 2 * u * t * p.x[1] + t * t * p.x[2];
            y = u * u * p.y[0] + 2 * u * t * p.y[1] + t * t * p.y[2];
            break;
        default:
            x = u * u * u * p.x[0] + 3 * u * u * t * p.x[1] + 3 * u * t * t * p.x[2] +
                t * t * t * p.x[3];
            y = u * u * u * p.y[0] + 3 * u * u * t * p.y[1] + 3 * u * t * t * p.y[2] +
                t * t * t * p.y[3];
    }
}

const double kSamples[] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};

// Points are compared at equal t, so a quadratic matches the same curve written as a cubic. Four
// samples fix a polynomial of degree three, which is why these suffice. The result is the larger
// of the x and y gaps: 3 and 4 give 4, not 5.
double distanceBetween(const CurvePiece& a, const CurvePiece& b) {
    double worst = 0;
    for (double t : kSamples) {
        double ax, ay, bx, by;
        pointAt(a, t, ax, ay);
        pointAt(b, t, bx, by);
        worst = std::max({worst, std::fabs(ax - bx), std::fabs(ay - by)});
    }
    return worst;
}

// Points inside the piece count too, so a curve that returns to its start is not short if it
// bulges.
bool isShort(const CurvePiece& p) {
    for (double t : kSamples) {
        double x, y;
        pointAt(p, t, x, y);
        if (std::fabs(x - p.x[0]) >= 2.0 || std::fabs(y - p.y[0]) >= 2.0) return false;
    }
    return true;
}

std::string describe(const CurvePiece& p) {
    char text[160];
    std::snprintf(text, sizeof text, "degree %d from (%.2f,%.2f) to (%.2f,%.2f)", p.degree, p.x[0],
                  p.y[0], p.x[p.degree], p.y[p.degree]);
    return text;
}

std::string compareContours(const std::vector<CurvePiece>& a, const std::vector<CurvePiece>& b,
                            double tolerance) {
    size_t i = 0, j = 0;
    // Each turn advances an index or returns, so the loop ends. A match is tried before any skip.
    // With a = {long} and b = {stub, long}, the first turn finds no match and skips the stub, and
    // the second pairs the long pieces.
    while (i < a.size() || j < b.size()) {
        if (i < a.size() && j < b.size() && distanceBetween(a[i], b[j]) <= tolerance) {
            ++i;
            ++j;
        } else if (i < a.size() && isShort(a[i])) {
            ++i;
        } else if (j < b.size() && isShort(b[j])) {
            ++j;
        } else {
            std::string left = i < a.size() ? describe(a[i]) : "nothing";
            std::string right = j < b.size() ? describe(b[j]) : "nothing";
            return "piece " + std::to_string(i) + ": expected " + left + ", got " + right;
        }
    }
    return "";
}

bool allShort(const std::vector<CurvePiece>& contour) {
    return std::all_of(contour.begin(), contour.end(), isShort);
}

}  // namespace

GlyphPath glyphPath(FT_Face face, FT_UInt glyph) {
    PathBuilder builder;
    // 1000 points at 72 dpi make 1000 pixels per em, so a pixel is one unit. A failure here gives
    // an empty path, as a blank glyph does.
    if (FT_Set_Char_Size(face, 0, 1000 * 64, 72, 72) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0)
        return builder.path;
    FT_Outline_Funcs funcs = {onMove, onLine, onConic, onCubic, 0, 0};
    FT_Outline_Decompose(&face->glyph->outline, &funcs, &builder);
    return builder.path;
}

std::string comparePaths(const GlyphPath& expected, const GlyphPath& actual, double tolerance) {
    // Contours of short pieces only, and empty ones, are dropped first so that specks do not upset
    // the count. The rest pair up by position, and the reported number counts only those kept.
    std::vector<const std::vector<CurvePiece>*> a, b;
    for (const auto& c : expected)
        if (!allShort(c)) a.push_back(&c);
    for (const auto& c : actual)
        if (!allShort(c)) b.push_back(&c);
    if (a.size() != b.size())
        return std::to_string(a.size()) + " contours expected, " + std::to_string(b.size()) +
               " found";
    for (size_t c = 0; c < a.size(); ++c) {
        std::string difference = compareContours(*a[c], *b[c], tolerance);
        if (!difference.empty()) return "contour " + std::to_string(c) + ", " + difference;
    }
    return "";
}

GrayBitmap renderAt64px(FT_Face face, FT_UInt glyph) {
    GrayBitmap bitmap;
    if (FT_Set_Pixel_Sizes(face, 0, 64) != 0 ||
        FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0)
        return bitmap;
    const FT_Bitmap& b = face->glyph->bitmap;
    bitmap.left = face->glyph->bitmap_left;
    bitmap.top = face->glyph->bitmap_top;
    bitmap.width = static_cast<int>(b.width);
    bitmap.rows = static_cast<int>(b.rows);
    // FreeType's rows lie pitch bytes apart, which can be more than the width; the copy is packed
    // without that padding.
    for (int row = 0; row < bitmap.rows; ++row)
        for (int col = 0; col < bitmap.width; ++col)
            bitmap.gray.push_back(b.buffer[row * b.pitch + col]);
    return bitmap;
}

int largestDifference(const GrayBitmap& a, const GrayBitmap& b) {
    // Maps a position relative to the origin, y upwards, to row and column; outside the bitmap
    // reads as blank. With top 10, y = 8 is row 2.
    auto at = [](const GrayBitmap& m, int x, int y) {
        int col = x - m.left, row = m.top - y;
        if (col < 0 || row < 0 || col >= m.width || row >= m.rows) return 0;
        return static_cast<int>(m.gray[row * m.width + col]);
    };
    // The box spans both bitmaps, so ink found in one alone counts in full. Its bottom is
    // exclusive: top 10 with 4 rows gives 6, and y runs from 10 to 7.
    int left = std::min(a.left, b.left), right = std::max(a.left + a.width, b.left + b.width);
    int top = std::max(a.top, b.top), bottom = std::min(a.top - a.rows, b.top - b.rows);
    int worst = 0;
    for (int y = top; y > bottom; --y)
        for (int x = left; x < right; ++x)
            worst = std::max(worst, std::abs(at(a, x, y) - at(b, x, y)));
    return worst;
}

double advanceWidth(FT_Face face, FT_UInt glyph) {
    // Unscaled metrics are in font units, whatever size was set before: 1024 in a 2048-unit em
    // gives 500. A failed load gives -1.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) return -1;
    return face->glyph->metrics.horiAdvance * 1000.0 / face->units_per_EM;
}
