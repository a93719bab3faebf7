// vertpage: measures a page of vertical CJK text as CJKvert sets it,
// before the page is turned: each column is a line of the page, read left
// to right, and each glyph lies turned a quarter counter-clockwise, so the
// reader's "down the column" is the page's x and "right" is the page's -y.
//
//   vertpage PAGE.pgm DPI EM_PT ORIGIN_PT LAYOUT [--verbose]
//
// ORIGIN_PT: the x of the lines' start (TeX points from the page's left
// edge). LAYOUT: one line per column, one letter per cell:
//   B  an ideograph like 口 (the same glyph throughout the column; the
//      column starts with two of them, and every other cell is one)
//   C  a comma or full stop: ink in the top right quarter of its cell
//   O  a bracket: at least 1.5 times as wide as tall (the fonts' vertical
//      brackets are twice as wide and more; an ideograph, which a broken
//      GSUB may give, about as wide as tall)
//   M  a form centred across the column (：；！？ made from the horizontal
//      glyph)
//   S  a form of no set place in its cell (a font's own ：；！？)
//   L  a dash: at least 0.8 em down the column, centred across it
//   K  a slanted dash: as L, and at least 0.1 em across (a slant of 0.167
//      leans its 0.8 em by 0.13 em; upright, it is a stroke's 0.05 em)
//   E  an ellipsis: as L, but at least 0.6 em (a font's three dots span
//      0.7 to 0.8 em of the horizontal glyph's em; turned the wrong way
//      they span a dot's 0.1 em)
//   U  a dash or ellipsis of the Latin font, which CJKvert does not turn:
//      at least 0.8 em down the column, at a place and with an advance of
//      the Latin font's
// Each cell's advance must be 1 em. Exit status 0: all measures hold;
// 1: some fail (each printed); 2: the page could not be measured at all.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr double kStepTolerance = 0.02;    // em, of each cell's advance
constexpr double kCentreTolerance = 0.03;  // em, of each 口 from the column's line
// The vertical forms are drawn by the font's designer (or turned from the
// horizontal glyph), not placed on a grid: their ink centre may stray from
// the ideographs' line by this much; a horizontal colon turned upright
// strays 0.15 em and more.
constexpr double kFormCentreTolerance = 0.1;
constexpr double kQuarterSlack = 0.03;     // em a corner form may reach over its quarter
constexpr double kDashMin = 0.8;           // em
constexpr double kEllipsisMin = 0.6;       // em
constexpr double kSlantedDashWidth = 0.1;  // em
constexpr double kBracketRatio = 1.5;
// The best match of a 口 may differ from the column's first by this share
// of the template's ink; another glyph differs by far more.
constexpr double kMatchLimit = 0.35;
constexpr int kInkLevel = 160;  // a pixel darker than this is ink

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
    int at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 255;
        return pixels[size_t(y) * size_t(width) + size_t(x)];
    }
    bool ink(int x, int y) const { return at(x, y) < kInkLevel; }
};

bool readPgm(const std::string& path, Image* image) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    in >> magic >> image->width >> image->height >> maxval;
    in.get();
    if (!in || magic != "P5" || maxval != 255 || image->width <= 0 || image->height <= 0)
        return false;
    image->pixels.resize(size_t(image->width) * size_t(image->height));
    in.read(reinterpret_cast<char*>(image->pixels.data()), std::streamsize(image->pixels.size()));
    return bool(in);
}

struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive; empty when x1 < x0
    bool empty() const { return x1 < x0; }
};

Box inkBox(const Image& img, int x0, int x1, int y0, int y1) {
    Box b;
    b.x0 = x1 + 1;
    b.y0 = y1 + 1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (img.ink(x, y)) {
                b.x0 = std::min(b.x0, x);
                b.x1 = std::max(b.x1, x);
                b.y0 = std::min(b.y0, y);
                b.y1 = std::max(b.y1, y);
            }
    if (b.x1 < b.x0) b = Box();
    return b;
}

struct Band {
    int y0, y1;
};

// Rows with ink, grouped: a column's glyphs overlap across it, or leave
// gaps narrower than maxGap (a Latin glyph on the baseline); the gap
// between columns is the leading.
std::vector<Band> findBands(const Image& img, int minRows, int maxGap) {
    std::vector<Band> bands;
    int start = -1, last = -1;
    for (int y = 0; y <= img.height; ++y) {
        bool any = false;
        for (int x = 0; y < img.height && x < img.width && !any; ++x) any = img.ink(x, y);
        if (start >= 0 && (y == img.height || (!any && y - last > maxGap))) {
            if (last - start + 1 >= minRows) bands.push_back({start, last});
            start = -1;
        }
        if (any) {
            if (start < 0) start = y;
            last = y;
        }
    }
    return bands;
}

struct Options {
    double dpi = 0, emPt = 0, originPt = 0;
    bool verbose = false;
};

class ColumnCheck {
public:
    ColumnCheck(const Image& img, const Band& band, const std::string& layout, int number,
                const Options& o)
        : img_(img), band_(band), layout_(layout), number_(number), o_(o) {
        em_ = o.emPt * o.dpi / 72.27;
        origin_ = o.originPt * o.dpi / 72.27;
    }

    // Returns the number of failed measures, or -1 when the column can't
    // be measured.
    int run() {
        if (layout_.size() < 3 || layout_[0] != 'B' || layout_[1] != 'B' || layout_.back() != 'B') {
            return unmeasurable("its layout must start with BB and end with B");
        }
        for (size_t c = 0; c + 1 < layout_.size(); ++c)
            if (layout_[c] != 'B' && layout_[c + 1] != 'B')
                return unmeasurable("two cells side by side without a B");
        if (!takeTemplate()) return -1;
        if (!findIdeographs()) return failures_;
        checkSteps();
        checkLine();
        checkForms();
        return failures_;
    }

private:
    int unmeasurable(const std::string& why) {
        std::printf("column %d: cannot be measured: %s\n", number_, why.c_str());
        return -1;
    }
    void fail(size_t cell, const char* format, double a, double b = 0) {
        std::printf("column %d, cell %zu (%c): ", number_, cell + 1, layout_[cell]);
        std::printf(format, a, b);
        std::printf("\n");
        ++failures_;
    }

    // The column's first ideograph, from its first ink to just short of
    // where the second one's could start.
    bool takeTemplate() {
        Box all = inkBox(img_, 0, img_.width - 1, band_.y0, band_.y1);
        if (all.empty()) return unmeasurable("no ink") >= 0;
        Box first = inkBox(img_, all.x0, all.x0 + int(0.9 * em_), band_.y0, band_.y1);
        tx0_ = first.x0 - 2;
        tw_ = first.x1 - first.x0 + 5;
        for (int x = 0; x < tw_; ++x)
            for (int y = band_.y0; y <= band_.y1; ++y) templateInk_ += 255 - img_.at(tx0_ + x, y);
        return true;
    }

    double difference(int left) const {
        double sum = 0;
        for (int x = 0; x < tw_; ++x)
            for (int y = band_.y0; y <= band_.y1; ++y)
                sum += std::abs(img_.at(tx0_ + x, y) - img_.at(left + x, y));
        return sum;
    }

    // Each B cell's 口, looked for near where the 口 before it puts it, and
    // placed to a fraction of a pixel by the differences either side of
    // the best.
    bool findIdeographs() {
        pos_.assign(layout_.size(), 0);
        centre_.assign(layout_.size(), 0);
        pos_[0] = tx0_;
        size_t last = 0;
        for (size_t c = 0; c < layout_.size(); ++c) {
            if (layout_[c] != 'B') continue;
            if (c > 0) {
                int expected = int(std::lround(pos_[last] + double(c - last) * em_));
                // A Latin glyph's advance is its own: the 口 after it may be
                // anywhere short of the next cell's.
                double within = layout_[c - 1] == 'U' ? 0.9 : 0.4;
                int reach = int(within * em_);
                std::vector<double> d;
                for (int k = -reach; k <= reach; ++k) d.push_back(difference(expected + k));
                size_t i = size_t(std::min_element(d.begin(), d.end()) - d.begin());
                int best = expected - reach + int(i);
                double share = d[i] / templateInk_;
                if (share > kMatchLimit) {
                    std::printf(
                        "column %d, cell %zu (B): no 口 within %.1f em of %.2f em down the "
                        "column, where 1 em cells put it (the best match differs by %.2f of "
                        "its ink)\n",
                        number_, c + 1, within, (expected - origin_) / em_, share);
                    ++failures_;
                    return false;
                }
                double sub = 0;
                if (i > 0 && i + 1 < d.size()) {
                    double den = d[i - 1] - 2 * d[i] + d[i + 1];
                    if (den > 0) sub = 0.5 * (d[i - 1] - d[i + 1]) / den;
                }
                pos_[c] = best + sub;
            }
            int left = int(std::lround(pos_[c]));
            Box b = inkBox(img_, left, left + tw_ - 1, band_.y0, band_.y1);
            centre_[c] = 0.5 * (b.y0 + b.y1);
            last = c;
        }
        return true;
    }

    void checkSteps() {
        step_ = (pos_[1] - pos_[0]) / em_;
        for (size_t c = 1; c < layout_.size(); ++c) {
            if (layout_[c] != 'B') continue;
            size_t cell = c - 1;
            double step = layout_[cell] == 'B' ? (pos_[c] - pos_[cell]) / em_
                                               : (pos_[c] - pos_[cell - 1]) / em_ - step_;
            if (o_.verbose)
                std::printf("column %d, cell %zu (%c): step %.4f em\n", number_, cell + 1,
                            layout_[cell], step);
            if (layout_[cell] != 'U' && std::fabs(step - 1) > kStepTolerance)
                fail(cell, "advances %.3f em down the column, not 1", step);
        }
    }

    void checkLine() {
        std::vector<double> centres;
        for (size_t c = 0; c < layout_.size(); ++c)
            if (layout_[c] == 'B') centres.push_back(centre_[c]);
        std::nth_element(centres.begin(), centres.begin() + long(centres.size() / 2),
                         centres.end());
        line_ = centres[centres.size() / 2];
        for (size_t c = 0; c < layout_.size(); ++c) {
            if (layout_[c] != 'B') continue;
            double off = (line_ - centre_[c]) / em_;
            if (o_.verbose)
                std::printf("column %d, cell %zu: off the line %.4f em\n", number_, c + 1, off);
            if (std::fabs(off) > kCentreTolerance)
                fail(c, "%+.3f em right of the column's line", off);
        }
    }

    // Each form's cell runs from where the 口 before it ends its em to where
    // the 口 after it starts; the 口's ink sits in its cell as the first one's
    // does behind the line's origin.
    void checkForms() {
        double bearing = pos_[0] - origin_;
        for (size_t c = 1; c + 1 < layout_.size(); ++c) {
            char kind = layout_[c];
            if (kind == 'B') continue;
            double top = pos_[c - 1] - bearing + step_ * em_;
            double bottom = pos_[c + 1] - bearing;
            Box b = inkBox(img_, int(std::ceil(top)), int(std::floor(bottom)), band_.y0, band_.y1);
            if (b.empty()) {
                fail(c, "no ink in the cell", 0);
                continue;
            }
            double down0 = (b.x0 - top) / em_, down1 = (b.x1 + 1 - top) / em_;
            double right0 = (line_ - b.y1 - 1) / em_, right1 = (line_ - b.y0) / em_;
            double along = down1 - down0, across = right1 - right0;
            double centre = 0.5 * (right0 + right1);
            if (o_.verbose)
                std::printf("column %d, cell %zu (%c): down %.3f..%.3f, right %.3f..%.3f em\n",
                            number_, c + 1, kind, down0, down1, right0, right1);
            switch (kind) {
                case 'C':
                    if (down1 > 0.5 + kQuarterSlack)
                        fail(c, "ink down to %.3f em of the cell, below its top half", down1);
                    if (right0 < -kQuarterSlack)
                        fail(c, "ink %.3f em left of the column's line, outside its right half",
                             -right0);
                    break;
                case 'O':
                    if (across < kBracketRatio * along)
                        fail(c, "%.3f em wide and %.3f em tall: not a bracket lying across", across,
                             along);
                    break;
                case 'S':
                    break;
                case 'K':
                    if (across < kSlantedDashWidth)
                        fail(c, "%.3f em across the column: the dash is not slanted", across);
                    [[fallthrough]];
                case 'L':
                case 'E':
                case 'M':
                    if (std::fabs(centre) > kFormCentreTolerance)
                        fail(c, "centred %+.3f em right of the column's line", centre);
                    if (kind == 'M') break;
                    [[fallthrough]];
                case 'U': {
                    double least = kind == 'E' ? kEllipsisMin : kDashMin;
                    if (along < least)
                        fail(c, "%.3f em down the column, shorter than %.1f", along, least);
                    break;
                }
                default:
                    fail(c, "unknown kind of cell", 0);
            }
        }
    }

    const Image& img_;
    Band band_;
    std::string layout_;
    int number_;
    Options o_;
    double em_ = 0, origin_ = 0;
    int tx0_ = 0, tw_ = 0;
    double templateInk_ = 0;
    std::vector<double> pos_, centre_;
    double step_ = 1, line_ = 0;
    int failures_ = 0;
};

int usage() {
    std::fprintf(stderr, "usage: vertpage PAGE.pgm DPI EM_PT ORIGIN_PT LAYOUT [--verbose]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) return usage();
    Options o;
    o.dpi = std::atof(argv[2]);
    o.emPt = std::atof(argv[3]);
    o.originPt = std::atof(argv[4]);
    if (argc == 7) {
        if (std::string(argv[6]) != "--verbose") return usage();
        o.verbose = true;
    }
    if (o.dpi <= 0 || o.emPt <= 0) return usage();
    Image img;
    if (!readPgm(argv[1], &img)) {
        std::fprintf(stderr, "vertpage: %s: not an 8-bit binary PGM\n", argv[1]);
        return 2;
    }
    std::vector<std::string> layout;
    std::ifstream in(argv[5]);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) layout.push_back(line);
    if (layout.empty()) {
        std::fprintf(stderr, "vertpage: %s: no columns\n", argv[5]);
        return 2;
    }
    double em = o.emPt * o.dpi / 72.27;
    std::vector<Band> bands = findBands(img, int(0.3 * em), int(0.1 * em));
    if (bands.size() != layout.size()) {
        std::printf("%zu columns on the page, %zu expected\n", bands.size(), layout.size());
        return 1;
    }
    int failures = 0;
    for (size_t i = 0; i < bands.size(); ++i) {
        int n = ColumnCheck(img, bands[i], layout[i], int(i + 1), o).run();
        if (n < 0) return 2;
        failures += n;
    }
    return failures == 0 ? 0 : 1;
}
