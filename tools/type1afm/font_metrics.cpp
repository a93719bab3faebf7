#include "type1afm/font_metrics.h"

#include "type1afm/font_file.h"
#include "type1afm/freetype_reader.h"
#include "type1afm/native_reader.h"

bool readFontMetrics(const std::string& path, FontMetrics& metrics, std::string& error) {
    std::string bytes;
    if (!readFontFile(path, kFontFileLimit, bytes, error)) return false;
    FontGlyphs glyphs;
    // FreeType takes several times as long for the same answer on the
    // fonts ttf2pfb writes; it handles everything else. The native reader
    // decrypted the bytes in their place, so FreeType gets a fresh read.
    std::string reason;
    switch (readType1Natively(bytes, metrics, glyphs, reason)) {
        case NativeOutcome::Measured:
            break;
        case NativeOutcome::Refused:
            error = path + ": " + reason;
            return false;
        case NativeOutcome::LeaveToFreeType:
            if (!readFontFile(path, kFontFileLimit, bytes, error) ||
                !readWithFreeType(path, bytes, metrics, glyphs, error))
                return false;
            break;
    }
    assembleGlyphs(glyphs, metrics);
    return true;
}
