// The test page: which character sits in which cell, in which shape, and
// the LaTeX documents that put them there. The checker reads the same
// layout back, so the two can never disagree about a position.
#pragma once

#include <string>
#include <vector>

struct GlyphEntry {
    unsigned gbk = 0;      // two-byte GBK code, lead byte high; 0 in a Unicode table
    char32_t unicode = 0;  // what the TrueType font's cmap is asked for
    std::string utf8;      // the character as pdftotext should give it back
};

struct Shape {
    std::string name;      // for messages: n, bx, sl, it
    std::string latex;     // font switch (CJK page) or family suffix (raw page)
    bool slanted = false;  // drawn with the 0.167 slant of the maps
    bool bold = false;     // the CJK package's bold: drawn three times, shifted
};

struct Cell {
    double xBp = 0;  // baseline origin inside the picture, in bp
    double yBp = 0;
    size_t glyph = 0;  // index into the glyph table
    size_t shape = 0;  // index into the shape list
};

// Cjk: the CJK package's GBK encoding (C19); CjkGb: its GB encoding (C10),
// the compact GB 2312 planes; Raw: subfonts loaded by name; Utf8: its UTF8
// encoding (C70) through CJKutf8, one subfont per Unicode block.
enum class PageKind { Cjk, CjkGb, Raw, Utf8 };

struct PageLayout {
    PageKind kind = PageKind::Cjk;
    std::vector<Shape> shapes;
    std::vector<Cell> cells;
    double widthBp = 0;
    double heightBp = 0;
};

// Geometry shared by writer and checker.
constexpr double kFontSizePt = 20.74;  // TeX points, a size cmr has too
constexpr double kMarkBp = 4.0;        // registration squares
constexpr double kCellLeftBp = 2.0;    // cell region around the origin
constexpr double kCellRightBp = 24.0;
constexpr double kCellAboveBp = 19.0;
constexpr double kCellBelowBp = 4.0;
constexpr double kBoldShiftEm = 0.015;  // the CJK package's \CJKboldshift

// Reads "GBKHEX<TAB>UNICODEHEX<TAB>char" lines, or "UNICODEHEX<TAB>char"
// lines (a Unicode table, for Utf8 pages only); '#' starts a comment line.
// The character must be the one the Unicode value names. Returns false
// with a message in *error.
bool readGlyphTable(const std::string& path, std::vector<GlyphEntry>* table, std::string* error);

// Whether every entry has what a page of KIND needs: a GBK code (a code of
// GB 2312, rows A1..F7, cells A1..FE, for CjkGb) except on a Utf8 page.
bool tableFits(PageKind kind, const std::vector<GlyphEntry>& table, std::string* error);

PageLayout makeLayout(PageKind kind, size_t glyphCount);

// CJK page: a LaTeX document with \begin{CJK}{GBK}{FACE} (GBK-encoded),
// for CjkGb \begin{CJK}{GB}{FACE} (GB 2312-encoded), for Utf8 CJKutf8's
// \begin{CJK}{UTF8}{FACE} (UTF-8).
std::string cjkDocument(const PageLayout& layout, const std::vector<GlyphEntry>& table,
                        const std::string& face);

// Raw page: plain LaTeX loading the non-compact subfonts by name
// (family + lead byte in hex, slot = trail byte).
std::string rawDocument(const PageLayout& layout, const std::vector<GlyphEntry>& table,
                        const std::string& uprightFamily, const std::string& slantedFamily);

// Number of distinct planes (font files) the page draws from: for Utf8,
// Unicode blocks.
size_t planeCount(const PageLayout& layout, const std::vector<GlyphEntry>& table);
