// type1afm's reading of a font program, as font_metrics.cpp does it: the
// native reader first, FreeType when it leaves the font to it, then the
// AFM text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "type1afm/afm_writer.h"
#include "type1afm/freetype_reader.h"
#include "type1afm/glyph_metrics.h"
#include "type1afm/native_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string original(reinterpret_cast<const char*>(data), size);
    std::string bytes = original;  // decrypted in place
    FontMetrics metrics;
    FontGlyphs glyphs;
    std::string reason;
    switch (readType1Natively(bytes, metrics, glyphs, reason)) {
        case NativeOutcome::Refused:
            return 0;
        case NativeOutcome::LeaveToFreeType:
            if (!readWithFreeType("input", original, metrics, glyphs, reason)) return 0;
            break;
        case NativeOutcome::Measured:
            break;
    }
    assembleGlyphs(glyphs, metrics);
    afmText(metrics);
    return 0;
}
