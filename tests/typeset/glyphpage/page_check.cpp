/*
 * Compares a typeset page, rasterised to a PGM, with glyphs that FreeType renders from a reference
 * font, and separately counts the table's characters in extracted text. For the page, three
 * registration squares fix the picture's origin, each cell's position in big points becomes a
 * pixel position, and the cell is scored against its own glyph, the other glyphs of the table and
 * the opposite slant. Device coordinates grow downwards while layout and FreeType coordinates grow
 * upwards, hence the sign changes on y. Both public functions return -1 with the error text set
 * when they cannot run, otherwise the number of failures.
 */
#include "page_check.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace {

// A cell matches when the normalised ink difference (sum |page - reference|
// over the larger of the two ink sums) stays below this. Anti-aliasing and
// Type 1 rounding give about 0.1; a wrong, missing or visibly shifted glyph
// gives 0.5 and more.
constexpr double kMatchLimit = 0.30;
// Horizontal shear per unit of height: a point 30 px above the baseline moves about 5 px to the
// right.
constexpr double kSlant = 0.167;
// The origin search tries a square grid with this step, so its cost grows with the square of the
// search radius.
constexpr double kSearchStepPx = 0.5;
// The overprinted bold widens every vertical stroke by two shifts (0.03 em,
// about 2.6 px at the test size): a Song face gains a fifth or more of ink,
// the same glyph printed once gains nothing.
constexpr double kBoldInkRatio = 1.08;

struct GrayImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // 0 = black ink, 255 = paper
    // Ink runs from 0 for paper to 1 for black. Positions outside the page count as paper, so
    // callers may pass regions that overhang its edges.
    double ink(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return (255 - pixels[size_t(y) * size_t(width) + size_t(x)]) / 255.0;
    }
};

struct Region {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Point {
    double x = 0, y = 0;
};

bool readPgm(const std::string& path, GrayImage* image, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::string magic;
    in >> magic;
    // The zeros matter for a header that ends early: a value that is never read stays 0 and is
    // rejected below.
    int values[3] = {0, 0, 0};
    for (int& v : values) {
        in >> std::ws;
        // Comment lines may stand before each of the three numbers, several in a row.
        while (in.peek() == '#') {
            std::string comment;
            std::getline(in, comment);
            in >> std::ws;
        }
        in >> v;
    }
    // Exactly one whitespace byte separates the header from the pixels. Skipping more would
    // swallow leading pixels whose values happen to be whitespace codes, such as 10 or 32.
    in.get();
    // A maximum of 255 means one byte per pixel, which the size of the pixel buffer and the ink
    // formula rely on.
    if (magic != "P5" || values[0] <= 0 || values[1] <= 0 || values[2] != 255) {
        *error = path + ": not an 8-bit binary PGM";
        return false;
    }
    image->width = values[0];
    image->height = values[1];
    image->pixels.resize(size_t(image->width) * size_t(image->height));
    in.read(reinterpret_cast<char*>(image->pixels.data()), std::streamsize(image->pixels.size()));
    // A short read sets the stream's fail bit, so fewer bytes than width times height end here;
    // bytes after the last pixel are ignored.
    if (!in) {
        *error = path + ": truncated";
        return false;
    }
    return true;
}

// Dark connected areas that are filled squares of the registration size.
std::vector<Point> findMarks(const GrayImage& img, double markPx) {
    std::vector<uint8_t> seen(img.pixels.size(), 0);
    std::vector<Point> marks;
    // An explicit stack replaces recursion, whose depth could reach the pixel count of a large
    // dark area.
    std::vector<int> stack;
    for (int start = 0; start < int(img.pixels.size()); ++start) {
        if (seen[size_t(start)] || img.pixels[size_t(start)] >= 128) continue;
        int minX = img.width, minY = img.height, maxX = -1, maxY = -1;
        long count = 0;
        stack.push_back(start);
        // Pixels are marked when pushed, not when popped, so each one enters the stack at most
        // once and is counted once.
        seen[size_t(start)] = 1;
        while (!stack.empty()) {
            int p = stack.back();
            stack.pop_back();
            int x = p % img.width, y = p / img.width;
            ++count;
            minX = std::min(minX, x), maxX = std::max(maxX, x);
            minY = std::min(minY, y), maxY = std::max(maxY, y);
            // Only edge neighbours connect; areas that touch at a corner stay separate.
            const int next[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : next) {
                int nx = x + d[0], ny = y + d[1];
                if (nx < 0 || ny < 0 || nx >= img.width || ny >= img.height) continue;
                int q = ny * img.width + nx;
                if (seen[size_t(q)] || img.pixels[size_t(q)] >= 128) continue;
                seen[size_t(q)] = 1;
                stack.push_back(q);
            }
        }
        double w = maxX - minX + 1, h = maxY - minY + 1;
        // Each side may be off by 2.5 px and the box must be 85% dark. A box of 20 by 20 px needs
        // at least 340 dark pixels, so outlines and characters of a similar size drop out.
        if (std::fabs(w - markPx) > 2.5 || std::fabs(h - markPx) > 2.5 ||
            double(count) < 0.85 * w * h)
            continue;
        double sum = 0, sx = 0, sy = 0;
        // The centre is the ink-weighted mean over a box two pixels wider on each side, which
        // takes in the anti-aliased edge pixels that the threshold of 128 left out. Adding 0.5
        // uses pixel centres: a square covering columns 10 to 19 has its centre at 15.0.
        for (int y = minY - 2; y <= maxY + 2; ++y)
            for (int x = minX - 2; x <= maxX + 2; ++x) {
                double v = img.ink(x, y);
                sum += v, sx += v * (x + 0.5), sy += v * (y + 0.5);
            }
        marks.push_back({sx / sum, sy / sum});
    }
    return marks;
}

// Device position of the picture's (0,0) from the three squares at its
// corners, after checking their distances against the page scale.
bool pictureOrigin(const GrayImage& img, const PageLayout& layout, double pxPerBp, Point* origin,
                   std::string* error) {
    std::vector<Point> marks = findMarks(img, kMarkBp * pxPerBp);
    if (marks.size() != 3) {
        *error = "found " + std::to_string(marks.size()) +
                 " registration squares on the page, expected 3";
        return false;
    }
    // The bottom-left square is the lowest and leftmost one.
    auto corner = std::max_element(marks.begin(), marks.end(), [](const Point& a, const Point& b) {
        // With y growing downwards the bottom-left square has the largest y - x. Squares at
        // (10,10), (10,110) and (110,110) give 0, 100 and 0, so the second is chosen.
        return a.y - a.x < b.y - b.x;
    });
    // Copied first, because erasing invalidates the iterator.
    Point a = *corner;
    marks.erase(corner);
    Point right = marks[0].x > marks[1].x ? marks[0] : marks[1];
    Point top = marks[0].x > marks[1].x ? marks[1] : marks[0];
    // The squares' centres lie half a square inside the picture's edges, so they are one full
    // square closer together than the picture's width or height. The test below also rejects a
    // page that is tilted or swapped beyond 1.5 px.
    double wantW = (layout.widthBp - kMarkBp) * pxPerBp;
    double wantH = (layout.heightBp - kMarkBp) * pxPerBp;
    if (std::fabs(right.x - a.x - wantW) > 1.5 || std::fabs(right.y - a.y) > 1.5 ||
        std::fabs(a.y - top.y - wantH) > 1.5 || std::fabs(top.x - a.x) > 1.5) {
        *error = "registration squares do not match the page scale";
        return false;
    }
    // From the centre of the bottom-left square, half a square left and down leads to the
    // picture's corner.
    origin->x = a.x - kMarkBp / 2 * pxPerBp;
    origin->y = a.y + kMarkBp / 2 * pxPerBp;
    return true;
}

// Coverage (0..1) of one glyph drawn with its origin at device (ox, oy).
std::vector<double> renderGlyph(FT_Face face, FT_UInt index, bool slanted, double ox, double oy,
                                const Region& r) {
    std::vector<double> out(size_t(r.w) * size_t(r.h), 0.0);
    // The whole pixels place the bitmap and the fraction goes into the transform in 1/64 px, so
    // the anti-aliasing matches the exact origin. For ox = 100.25, ix is 100 and delta.x is 16;
    // for oy = 50.5, delta.y is -32 because FreeType's y points up.
    double ix = std::floor(ox), iy = std::floor(oy);
    // The matrix is in 16.16 fixed point: 0x10000 is 1, and the slant becomes 10945.
    FT_Matrix m = {0x10000, slanted ? FT_Fixed(std::lround(kSlant * 65536)) : 0, 0, 0x10000};
    FT_Vector delta = {FT_Pos(std::lround((ox - ix) * 64)), FT_Pos(std::lround(-(oy - iy) * 64))};
    // The transform stays set on the face, so it is set anew for each glyph, also for upright
    // ones.
    FT_Set_Transform(face, &m, &delta);
    // Hinting would move the outlines, and embedded bitmaps would not follow the transform. A
    // glyph that fails to load yields blank coverage.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER))
        return out;
    const FT_Bitmap& bm = face->glyph->bitmap;
    int left = int(ix) + face->glyph->bitmap_left - r.x;
    // bitmap_top counts upwards from the baseline to the first row, so it is subtracted.
    int top = int(iy) - face->glyph->bitmap_top - r.y;
    for (int row = 0; row < int(bm.rows); ++row) {
        int y = top + row;
        if (y < 0 || y >= r.h) continue;
        for (int col = 0; col < int(bm.width); ++col) {
            int x = left + col;
            if (x < 0 || x >= r.w) continue;
            out[size_t(y) * size_t(r.w) + size_t(x)] = bm.buffer[row * bm.pitch + col] / 255.0;
        }
    }
    return out;
}

// The CJK package's bold: the glyph at its origin and again one and two
// shifts to the right, the ink of the three overprinted.
std::vector<double> renderCell(FT_Face face, FT_UInt index, const Shape& shape, bool slanted,
                               double ox, double oy, const Region& r, double shiftPx) {
    std::vector<double> out = renderGlyph(face, index, slanted, ox, oy, r);
    for (int copy = 1; shape.bold && copy <= 2; ++copy) {
        std::vector<double> more = renderGlyph(face, index, slanted, ox + copy * shiftPx, oy, r);
        // The maximum keeps coverage within 0 to 1, as black printed over black gets no darker; a
        // sum would exceed 1 where the copies overlap.
        for (size_t i = 0; i < out.size(); ++i) out[i] = std::max(out[i], more[i]);
    }
    return out;
}

double pageInk(const GrayImage& img, const Region& r) {
    double ink = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) ink += img.ink(r.x + x, r.y + y);
    return ink;
}

// Returns 0 for identical ink, 1 when one side is blank, and 2 for equal amounts of ink that do
// not overlap at all. Dividing by the larger ink sum makes light and dense characters comparable;
// two blank areas give 0 instead of a division by zero.
double difference(const GrayImage& img, const Region& r, const std::vector<double>& ref) {
    double diff = 0, inkPage = 0, inkRef = 0;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w; ++x) {
            double p = img.ink(r.x + x, r.y + y);
            double q = ref[size_t(y) * size_t(r.w) + size_t(x)];
            diff += std::fabs(p - q), inkPage += p, inkRef += q;
        }
    double ink = std::max(inkPage, inkRef);
    return ink > 0 ? diff / ink : 0.0;
}

// Differences never exceed 2, so the first candidate replaces the starting value 1e9. With a
// single table entry otherGlyph keeps 1e9 and cannot fail the cell.
struct CellScore {
    double own = 1e9;         // best over the origin search
    Point at;                 // where it was best
    double otherGlyph = 1e9;  // closest other character of the table
    size_t otherIndex = 0;
    double otherShape = 1e9;  // the same character with the other slant
    double ink = 0;           // on the page, in the cell
};

Region cellRegion(Point origin, double s /* px per bp */) {
    Region r;
    r.x = int(std::floor(origin.x - kCellLeftBp * s));
    r.y = int(std::floor(origin.y - kCellAboveBp * s));
    r.w = int(std::ceil((kCellLeftBp + kCellRightBp) * s));
    r.h = int(std::ceil((kCellAboveBp + kCellBelowBp) * s));
    return r;
}

// Finds the best origin for the expected glyph first, then tries the rival glyphs and the other
// slant at that one place only. The region stays fixed around the nominal origin while the
// rendered glyph moves within it.
CellScore scoreCell(FT_Face face, const GrayImage& img, const std::vector<FT_UInt>& glyphs,
                    size_t expected, const Shape& shape, bool slanted, Point origin, double s,
                    double boldShiftPx, double searchPx) {
    Region r = cellRegion(origin, s);
    CellScore score;
    score.ink = pageInk(img, r);
    // The 1e-9 keeps rounding from dropping the last step. A radius of 1 px gives 5 by 5
    // positions, a radius of 0 just one.
    for (double dy = -searchPx; dy <= searchPx + 1e-9; dy += kSearchStepPx)
        for (double dx = -searchPx; dx <= searchPx + 1e-9; dx += kSearchStepPx) {
            Point p{origin.x + dx, origin.y + dy};
            double d = difference(
                img, r,
                renderCell(face, glyphs[expected], shape, slanted, p.x, p.y, r, boldShiftPx));
            if (d < score.own) score.own = d, score.at = p;
        }
    for (size_t g = 0; g < glyphs.size(); ++g) {
        if (g == expected) continue;
        double d = difference(
            img, r,
            renderCell(face, glyphs[g], shape, slanted, score.at.x, score.at.y, r, boldShiftPx));
        if (d < score.otherGlyph) score.otherGlyph = d, score.otherIndex = g;
    }
    score.otherShape = difference(img, r,
                                  renderCell(face, glyphs[expected], shape, !slanted, score.at.x,
                                             score.at.y, r, boldShiftPx));
    return score;
}

// Bold cells whose character holds no more ink than in the medium cell of
// the same slant: the page printed bold at the normal weight.
int lightBoldCells(const PageLayout& layout, const std::vector<GlyphEntry>& table,
                   const std::vector<double>& ink, double* lowest) {
    int light = 0;
    for (size_t i = 0; i < layout.cells.size(); ++i) {
        const Cell& bold = layout.cells[i];
        if (!layout.shapes[bold.shape].bold) continue;
        for (size_t j = 0; j < layout.cells.size(); ++j) {
            const Cell& medium = layout.cells[j];
            const Shape& shape = layout.shapes[medium.shape];
            // Bold is compared with medium of the same character and slant, and blank medium cells
            // are passed over to avoid dividing by zero. The first partner found decides; a bold
            // cell without one is not judged.
            if (medium.glyph != bold.glyph || shape.bold ||
                shape.slanted != layout.shapes[bold.shape].slanted || ink[j] <= 0)
                continue;
            double ratio = ink[i] / ink[j];
            *lowest = std::min(*lowest, ratio);
            if (ratio < kBoldInkRatio) {
                ++light;
                std::printf("LIGHT cell %zu %s: bold ink %.3f of the medium cell's\n", i,
                            table[bold.glyph].utf8.c_str(), ratio);
            }
            break;
        }
    }
    return light;
}

// Appends one glyph index per table entry in table order, so glyphs[i] belongs to table[i]. The
// library and face are the caller's to release, also after a failure.
bool openFont(const std::string& path, long faceIndex, double pxPerEm,
              const std::vector<GlyphEntry>& table, FT_Library* lib, FT_Face* face,
              std::vector<FT_UInt>* glyphs, std::string* error) {
    if (FT_Init_FreeType(lib)) {
        *error = "FreeType: initialisation failed";
        return false;
    }
    if (FT_Error e = FT_New_Face(*lib, path.c_str(), faceIndex, face)) {
        *error =
            path + " face " + std::to_string(faceIndex) + ": FreeType error " + std::to_string(e);
        return false;
    }
    FT_Select_Charmap(*face, FT_ENCODING_UNICODE);
    // At 72 dpi a point is a pixel, so the size is the em in pixels, in 1/64 units: 41.5 px
    // becomes 2656. A width of 0 means the same as the height.
    FT_Set_Char_Size(*face, 0, FT_F26Dot6(std::lround(pxPerEm * 64)), 72, 72);
    for (const GlyphEntry& e : table) {
        FT_UInt index = FT_Get_Char_Index(*face, FT_ULong(e.unicode));
        // Index 0 is the missing-glyph box, which would be a useless reference, so one absent
        // character stops the whole check.
        if (index == 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", unsigned(e.unicode));
            *error = path + ": no glyph for " + buf;
            return false;
        }
        glyphs->push_back(index);
    }
    return true;
}

}  // namespace

int checkPage(const PageLayout& layout, const std::vector<GlyphEntry>& table,
              const std::string& pgmPath, const std::string& fontPath, const CheckOptions& options,
              std::string* error) {
    GrayImage img;
    if (!readPgm(pgmPath, &img, error)) return -1;
    // Layout positions are in big points, 72 to the inch, but the font size is in TeX points,
    // 72.27 to the inch. At 300 dpi a big point is about 4.17 px, and a 10 pt em about 41.5 px.
    double pxPerBp = options.dpi / 72.0;
    double pxPerEm = kFontSizePt / 72.27 * options.dpi;
    Point origin;
    if (!pictureOrigin(img, layout, pxPerBp, &origin, error)) {
        *error = pgmPath + ": " + *error;
        return -1;
    }
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    std::vector<FT_UInt> glyphs;
    // A failure is kept in fontOk rather than returned at once, so that the face and library are
    // released on the same path as after success.
    bool fontOk = openFont(fontPath, options.face, pxPerEm, table, &lib, &face, &glyphs, error);
    double boldShiftPx = kBoldShiftEm * pxPerEm;
    std::vector<double> ink(layout.cells.size(), 0.0);
    int failed = 0;
    double worstOwn = 0, closestOther = 1e9;
    for (size_t i = 0; fontOk && i < layout.cells.size(); ++i) {
        const Cell& c = layout.cells[i];
        const Shape& shape = layout.shapes[c.shape];
        // Rotation wraps around the table: glyph 3 with a rotation of 2 in a table of 4 expects
        // entry 1.
        size_t expected = (c.glyph + options.rotate) % table.size();
        bool slanted = shape.slanted && !options.slantsUpright;
        Point at{origin.x + c.xBp * pxPerBp, origin.y - c.yBp * pxPerBp};
        if (options.shiftPx != 0) {
            // Moved from where the cell's own glyph was found: a route that
            // places its glyphs half a pixel off must not shorten the move.
            at = scoreCell(face, img, glyphs, c.glyph, shape, slanted, at, pxPerBp, boldShiftPx,
                           options.searchPx)
                     .at;
            // scoreCell searches again around this moved point, so the shift must lie beyond the
            // search radius: with a radius of 1 px, a shift of 1 px is simply undone.
            at.x += options.shiftPx, at.y += options.shiftPx;
        }
        CellScore s = scoreCell(face, img, glyphs, expected, shape, slanted, at, pxPerBp,
                                boldShiftPx, options.searchPx);
        ink[i] = s.ink;
        // The right glyph must fit and the rivals must not; a cell too vague to tell characters or
        // slants apart does not pass.
        bool ok = s.own <= kMatchLimit && s.otherGlyph > kMatchLimit && s.otherShape > kMatchLimit;
        worstOwn = std::max(worstOwn, s.own);
        closestOther = std::min({closestOther, s.otherGlyph, s.otherShape});
        // Normally a cell that is not ok fails. In the self-test the expectation is deliberately
        // wrong, so a cell that is ok fails.
        if (ok == options.negative) ++failed;
        if (ok == options.negative || options.verbose)
            std::printf(
                "%s cell %zu %s %s: own %.3f at (%+.1f,%+.1f), "
                "other glyph %.3f (%s), other slant %.3f\n",
                ok ? "match" : "MISMATCH", i, table[expected].utf8.c_str(), shape.name.c_str(),
                s.own, s.at.x - at.x, s.at.y - at.y, s.otherGlyph, table[s.otherIndex].utf8.c_str(),
                s.otherShape);
    }
    // The face goes before the library that owns it.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
    if (!fontOk) return -1;
    double lowestBoldRatio = 1e9;
    // The self-tests move or swap the expected glyphs, not the ink.
    if (!options.negative) failed += lightBoldCells(layout, table, ink, &lowestBoldRatio);
    std::printf(
        "%s: %zu cells, %d %s; worst match %.3f, closest wrong "
        "candidate %.3f, limit %.2f",
        pgmPath.c_str(), layout.cells.size(), failed,
        options.negative ? "matched a wrong expectation" : "failed", worstOwn, closestOther,
        kMatchLimit);
    // The value is still 1e9 when no bold cell was compared with a medium one, as in the
    // self-tests, and then nothing is printed.
    if (lowestBoldRatio < 1e9)
        std::printf("; bold ink at least %.2f of medium, limit %.2f", lowestBoldRatio,
                    kBoldInkRatio);
    std::printf("\n");
    return failed;
}

// Each table character should occur once per shape. With four shapes, three occurrences are
// reported and five are accepted, so surplus text does not fail. The result is the number of
// characters that fall short.
int checkText(const PageLayout& layout, const std::vector<GlyphEntry>& table,
              const std::string& textPath, std::string* error) {
    std::ifstream in(textPath, std::ios::binary);
    if (!in) {
        *error = textPath + ": cannot open";
        return -1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int shortCount = 0;
    for (const GlyphEntry& e : table) {
        size_t found = 0;
        // Advancing by the whole character counts occurrences without overlap; it needs a
        // non-empty utf8, or the search would never move on.
        for (size_t pos = text.find(e.utf8); pos != std::string::npos;
             pos = text.find(e.utf8, pos + e.utf8.size()))
            ++found;
        if (found < layout.shapes.size()) {
            std::printf("%s: %s (U+%04X) found %zu times, expected %zu\n", textPath.c_str(),
                        e.utf8.c_str(), unsigned(e.unicode), found, layout.shapes.size());
            ++shortCount;
        }
    }
    return shortCount;
}
