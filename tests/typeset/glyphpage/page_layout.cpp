#include "page_layout.h"

#include <climits>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace {

constexpr int kColumns = 10;
constexpr double kPitchBp = 28.0;
constexpr double kFirstXBp = 12.0;
constexpr double kTopBp = 26.0;     // picture top to the first baseline
constexpr double kBottomBp = 12.0;  // last baseline to the picture bottom

std::string toUtf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | (c >> 6));
        s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | (c >> 12));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | (c >> 18));
        s += char(0x80 | ((c >> 12) & 0x3F));
        s += char(0x80 | ((c >> 6) & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Compact GBK numbering of the CJK package: 190 trail bytes per lead byte
// (0x7F is no trail byte), 256 codes per font file, files counted from 1.
unsigned compactPlane(unsigned gbk) {
    unsigned lead = gbk >> 8, trail = gbk & 0xFF;
    unsigned t = trail - 0x40 - (trail > 0x7F ? 1 : 0);
    return ((lead - 0x81) * 190 + t) / 256 + 1;
}

// Compact GB 2312 numbering of the CJK package's GB encoding: 94 trail
// bytes per lead byte from A1, 256 codes per font file, counted from 1.
unsigned compactGbPlane(unsigned code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    return ((lead - 0xA1) * 94 + (trail - 0xA1)) / 256 + 1;
}

// A whole field of hex digits, or ULONG_MAX.
unsigned long hexField(const std::string& field) {
    if (field.empty() || field.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return ULONG_MAX;
    return std::stoul(field, nullptr, 16);
}

bool isGb2312(unsigned code) {
    unsigned lead = code >> 8, trail = code & 0xFF;
    return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string pictureStart(const PageLayout& layout) {
    std::ostringstream out;
    double w = layout.widthBp, h = layout.heightBp;
    out << "\\setlength{\\unitlength}{1bp}%\n"
        << "\\begin{picture}(" << number(w) << "," << number(h) << ")\n"
        << "\\put(0,0){\\rule{4bp}{4bp}}\n"
        << "\\put(" << number(w - kMarkBp) << ",0){\\rule{4bp}{4bp}}\n"
        << "\\put(0," << number(h - kMarkBp) << "){\\rule{4bp}{4bp}}\n";
    return out.str();
}

std::string preamble() {
    return "\\documentclass{article}\n"
           "\\pagestyle{empty}\n"
           "\\tracinglostchars=2\n";
}

}  // namespace

bool readGlyphTable(const std::string& path, std::vector<GlyphEntry>* table, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot open";
        return false;
    }
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> fields;
        std::istringstream words(line);
        for (std::string w; std::getline(words, w, '\t');) fields.push_back(w);
        GlyphEntry e;
        unsigned long uni = 0;
        bool ok = fields.size() == 2 || fields.size() == 3;
        if (ok && fields.size() == 3) {
            unsigned long gbk = hexField(fields[0]);
            ok = gbk >= 0x8140 && gbk <= 0xFEFE;
            e.gbk = unsigned(gbk);
        }
        if (ok) {
            uni = hexField(fields[fields.size() - 2]);
            ok = uni > 0 && uni <= 0x10FFFF;
        }
        if (ok) {
            e.unicode = char32_t(uni);
            e.utf8 = toUtf8(e.unicode);
            ok = fields.back() == e.utf8;
        }
        if (!ok) {
            *error = path + ":" + std::to_string(lineNo) +
                     ": bad entry (GBK, Unicode and the character, or Unicode and the character)";
            return false;
        }
        table->push_back(e);
    }
    if (table->empty()) {
        *error = path + ": no entries";
        return false;
    }
    return true;
}

bool tableFits(PageKind kind, const std::vector<GlyphEntry>& table, std::string* error) {
    if (kind == PageKind::Utf8) return true;
    for (const GlyphEntry& e : table) {
        if (e.gbk != 0 && (kind != PageKind::CjkGb || isGb2312(e.gbk))) continue;
        char buf[64];
        std::snprintf(buf, sizeof buf, "U+%04X has no %s code in the table", unsigned(e.unicode),
                      kind == PageKind::CjkGb ? "GB 2312" : "GBK");
        *error = buf;
        return false;
    }
    return true;
}

PageLayout makeLayout(PageKind kind, size_t glyphCount) {
    PageLayout layout;
    layout.kind = kind;
    if (kind != PageKind::Raw) {
        layout.shapes = {{"n", "\\mdseries\\upshape", false, false},
                         {"bx", "\\bfseries\\upshape", false, true},
                         {"sl", "\\mdseries\\slshape", true, false},
                         {"it", "\\mdseries\\itshape", true, false}};
    } else {
        layout.shapes = {{"upright", "", false}, {"slanted", "", true}};
    }
    size_t rowsPerShape = (glyphCount + kColumns - 1) / kColumns;
    size_t rows = rowsPerShape * layout.shapes.size();
    layout.widthBp = kFirstXBp + kColumns * kPitchBp + 8.0;
    layout.heightBp = kTopBp + double(rows - 1) * kPitchBp + kBottomBp;
    for (size_t s = 0; s < layout.shapes.size(); ++s) {
        for (size_t g = 0; g < glyphCount; ++g) {
            size_t row = s * rowsPerShape + g / kColumns;
            Cell cell;
            cell.xBp = kFirstXBp + double(g % kColumns) * kPitchBp;
            cell.yBp = layout.heightBp - kTopBp - double(row) * kPitchBp;
            cell.glyph = g;
            cell.shape = s;
            layout.cells.push_back(cell);
        }
    }
    return layout;
}

std::string cjkDocument(const PageLayout& layout, const std::vector<GlyphEntry>& table,
                        const std::string& face) {
    bool utf8 = layout.kind == PageKind::Utf8;
    const char* encoding = utf8 ? "UTF8" : layout.kind == PageKind::CjkGb ? "GB" : "GBK";
    std::ostringstream out;
    out << preamble() << (utf8 ? "\\usepackage{CJKutf8}\n" : "\\usepackage{CJK}\n")
        << "\\begin{document}\n\\noindent\n"
        << "\\begin{CJK}{" << encoding << "}{" << face << "}%\n"
        << "\\fontsize{" << number(kFontSizePt) << "}{24}\\selectfont\n"
        << pictureStart(layout);
    for (const Cell& c : layout.cells) {
        const GlyphEntry& e = table[c.glyph];
        out << "\\put(" << number(c.xBp) << "," << number(c.yBp) << "){"
            << layout.shapes[c.shape].latex << " ";
        if (utf8)
            out << e.utf8;
        else
            out << char(e.gbk >> 8) << char(e.gbk & 0xFF);
        out << "}\n";
    }
    out << "\\end{picture}%\n\\end{CJK}\n\\end{document}\n";
    return out.str();
}

std::string rawDocument(const PageLayout& layout, const std::vector<GlyphEntry>& table,
                        const std::string& uprightFamily, const std::string& slantedFamily) {
    std::ostringstream fonts, body;
    std::set<std::string> declared;
    for (const Cell& c : layout.cells) {
        unsigned code = table[c.glyph].gbk;
        char suffix[8];
        std::snprintf(suffix, sizeof suffix, "%02x", code >> 8);
        std::string name =
            (layout.shapes[c.shape].slanted ? slantedFamily : uprightFamily) + suffix;
        if (declared.insert(name).second) {
            fonts << "\\expandafter\\font\\csname hz:" << name << "\\endcsname=" << name << " at "
                  << number(kFontSizePt) << "pt\n";
        }
        char slot[8];
        std::snprintf(slot, sizeof slot, "%02X", code & 0xFF);
        body << "\\put(" << number(c.xBp) << "," << number(c.yBp) << "){\\csname hz:" << name
             << "\\endcsname\\char\"" << slot << "}\n";
    }
    std::ostringstream out;
    out << preamble() << "\\begin{document}\n\\noindent\n"
        << fonts.str() << pictureStart(layout) << body.str() << "\\end{picture}\n\\end{document}\n";
    return out.str();
}

size_t planeCount(const PageLayout& layout, const std::vector<GlyphEntry>& table) {
    std::set<unsigned> planes;
    for (const Cell& c : layout.cells) {
        unsigned code = table[c.glyph].gbk;
        planes.insert(layout.kind == PageKind::Cjk     ? compactPlane(code)
                      : layout.kind == PageKind::CjkGb ? compactGbPlane(code)
                      : layout.kind == PageKind::Utf8  ? unsigned(table[c.glyph].unicode >> 8)
                                                       : code >> 8);
    }
    return planes.size();
}
