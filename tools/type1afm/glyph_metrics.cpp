/*
 * Checks and rounds the numbers the readers measure, then turns the glyphs into the list an AFM
 * file needs. Readers pass each glyph through setMeasurement; once all are in, assembleGlyphs
 * orders them, rounds their boxes outward and forms the font's box.
 */
#include "type1afm/glyph_metrics.h"

#include <cmath>

namespace {

GlyphMetrics listed(const MeasuredGlyph& glyph, int code) {
    GlyphMetrics metrics;
    metrics.code = code;
    metrics.name = glyph.name;
    metrics.width = glyph.width;
    metrics.box = outwardBox(glyph.box);
    return metrics;
}

}  // namespace

bool roundedMetric(double value, long& out) {
    // The negated comparison also turns away NaN, which fails every comparison; out is then left
    // untouched.
    if (!(std::fabs(value) <= kMetricLimit)) return false;
    out = std::lround(value);
    return true;
}

bool setMeasurement(MeasuredGlyph& glyph, double width, const Box& box) {
    if (!roundedMetric(width, glyph.width)) return false;
    for (double edge : {box.xMin, box.yMin, box.xMax, box.yMax})
        if (!(std::fabs(edge) <= kMetricLimit)) return false;
    glyph.box = box;
    return true;
}

void assembleGlyphs(const FontGlyphs& glyphs, FontMetrics& metrics) {
    std::vector<bool> done(glyphs.byIndex.size(), false);
    std::vector<std::pair<int, size_t>> order;  // code, glyph index
    for (int code = 0; code < 256; ++code) {
        int index = glyphs.indexOfCode[code];
        // If codes 65 and 97 both lead to glyph 5, it is listed once, under 65. Index 0 means no
        // glyph.
        if (index <= 0 || index >= static_cast<int>(done.size()) || done[index])
            continue;  // first code wins
        done[index] = true;
        order.emplace_back(code, index);
    }
    for (size_t index = 1; index < glyphs.byIndex.size(); ++index)
        if (!done[index]) order.emplace_back(-1, index);
    Box fontBox;
    metrics.glyphs.clear();
    for (const auto& entry : order) {
        const MeasuredGlyph& glyph = glyphs.byIndex[entry.second];
        if (glyph.name == ".notdef") continue;
        metrics.glyphs.push_back(listed(glyph, entry.first));
        addBox(fontBox, glyph.box);
    }
    // afm2tfm refuses a font without characters: a plane without glyphs
    // lists its .notdef under the first code that names it.
    bool anyEncoded = !metrics.glyphs.empty() && metrics.glyphs.front().code >= 0;
    if (!anyEncoded && !glyphs.byIndex.empty()) {
        int code = 0;
        while (code < 255 && glyphs.indexOfCode[code] != 0) ++code;
        metrics.glyphs.insert(metrics.glyphs.begin(), listed(glyphs.byIndex[0], code));
    }
    metrics.bbox = outwardBox(fontBox);
}
