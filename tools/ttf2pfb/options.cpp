#include "ttf2pfb/options.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/postscript.h"
#include "ttf2pfb/unicode_blocks.h"

namespace {

bool parseInteger(const char* text, long long& value) {
    if (*text == '\0') return false;
    char* end = nullptr;
    errno = 0;
    value = std::strtoll(text, &end, 10);
    return errno == 0 && *end == '\0';
}

// A PostScript name token may not hold white space or delimiters.
bool isPostScriptName(const std::string& name) {
    if (name.empty() || name.size() > 120) return false;
    for (unsigned char c : name) {
        if (!isPlainNameCharacter(c)) return false;
    }
    return true;
}

bool takeValue(int argc, char** argv, int& i, const char*& value, std::string& error) {
    if (i + 1 >= argc) {
        error = std::string("option ") + argv[i] + " needs a value";
        return false;
    }
    value = argv[++i];
    return true;
}

bool takeNumber(int argc, char** argv, int& i, long long low, long long high, long long& number,
                std::string& error) {
    const char* option = argv[i];
    const char* value = nullptr;
    if (!takeValue(argc, argv, i, value, error)) return false;
    if (!parseInteger(value, number) || number < low || number > high) {
        error = std::string("option ") + option + ": bad number '" + value + "'";
        return false;
    }
    return true;
}

int firstPlaneOf(const Options& options) {
    return options.unicode ? 0 : firstPlane(options.layout);
}

int lastPlaneOf(const Options& options) {
    return options.unicode ? kLastUnicodeBlock : lastPlane(options.layout);
}

bool checkCodeSpace(const Options& options, std::string& error) {
    if (!options.unicode || !(options.layout.gbk || options.layout.compact)) return true;
    // Both choose a GB code space, whose planes -force Unicode replaces.
    error = std::string(options.layout.gbk ? "-gbk" : "-c") + ": not with -force Unicode";
    return false;
}

bool checkListing(const Options& options, std::string& error) {
    if (options.fontPath.empty()) {
        error = "no font file given";
        return false;
    }
    return checkCodeSpace(options, error);
}

// The vertical subfont takes the code space of its family's planes but
// is no plane of it, and its glyphs come from other fonts' planes too.
bool checkVertical(const Options& options, bool sawTextForm, std::string& error) {
    if (!sawTextForm) {
        error = "only the text form for t1asm is written: give -a";
    } else if (options.plane >= 0) {
        error = "-plane: not with -vertical";
    } else if (options.hasUniqueIdBase) {
        error = "-uid: not with -vertical";
    } else if (options.fontName.empty()) {
        error = "option -f is missing";
    } else if (options.outputPath.empty()) {
        error = "option -o is missing";
    } else if (options.fontPath.empty()) {
        error = "no font file given";
    } else if (!isPostScriptName(options.fontName + kVerticalSuffix)) {
        error = "-f " + options.fontName + ": not usable as a PostScript name";
    } else {
        return checkCodeSpace(options, error);
    }
    return false;
}

bool checkComplete(const Options& options, bool sawTextForm, std::string& error) {
    if (options.listBlocks || options.listVertical) {
        return checkListing(options, error);
    } else if (options.vertical) {
        return checkVertical(options, sawTextForm, error);
    } else if (!sawTextForm) {
        error = "only the text form for t1asm is written: give -a";
    } else if (options.plane < 0) {
        error = "option -plane is missing";
    } else if (options.fontName.empty()) {
        error = "option -f is missing";
    } else if (options.outputPath.empty()) {
        error = "option -o is missing";
    } else if (options.fontPath.empty()) {
        error = "no font file given";
    } else if (!checkCodeSpace(options, error)) {
        return false;
    } else if (options.plane < firstPlaneOf(options) || options.plane > lastPlaneOf(options)) {
        error = "-plane " + std::to_string(options.plane) + ": outside " +
                std::to_string(firstPlaneOf(options)) + ".." +
                std::to_string(lastPlaneOf(options)) + " for this code space";
    } else if (!isPostScriptName(options.fontName + planeSuffix(options))) {
        error = "-f " + options.fontName + ": not usable as a PostScript name";
    } else {
        return true;
    }
    return false;
}

}  // namespace

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
    bool sawTextForm = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        long long number = 0;
        const char* value = nullptr;
        if (arg == "-a") {
            sawTextForm = true;
        } else if (arg == "-list-blocks") {
            options.listBlocks = true;
        } else if (arg == "-list-vertical") {
            options.listVertical = true;
        } else if (arg == "-vertical") {
            options.vertical = true;
        } else if (arg == "-face") {
            if (!takeNumber(argc, argv, i, 0, 65535, number, error)) return false;
            options.faceIndex = static_cast<long>(number);
        } else if (arg == "-gbk") {
            options.layout.gbk = true;
        } else if (arg == "-c") {
            options.layout.compact = true;
        } else if (arg == "-pid" || arg == "-eid") {
            if (!takeNumber(argc, argv, i, 0, 65535, number, error)) return false;
            (arg == "-pid" ? options.platformId : options.encodingId) = static_cast<int>(number);
        } else if (arg == "-plane") {
            if (!takeNumber(argc, argv, i, 0, 65535, number, error)) return false;
            options.plane = static_cast<int>(number);
        } else if (arg == "-uid") {
            if (!takeNumber(argc, argv, i, -(1LL << 40), 1LL << 40, number, error)) return false;
            options.hasUniqueIdBase = true;
            options.uniqueIdBase = number;
        } else if (arg == "-force") {
            if (!takeValue(argc, argv, i, value, error)) return false;
            options.unicode = std::strcmp(value, "Unicode") == 0;
            if (!options.unicode && std::strcmp(value, "UGBK") != 0) {
                error = std::string("-force ") + value + ": only UGBK and Unicode are known";
                return false;
            }
        } else if (arg == "-f" || arg == "-o") {
            if (!takeValue(argc, argv, i, value, error)) return false;
            (arg == "-f" ? options.fontName : options.outputPath) = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (!options.fontPath.empty()) {
            error = "more than one font file: " + options.fontPath + ", " + arg;
            return false;
        } else {
            options.fontPath = arg;
        }
    }
    return checkComplete(options, sawTextForm, error);
}

std::string planeSuffix(const Options& options) {
    if (options.unicode) return blockSuffix(options.plane);
    char text[16];
    std::snprintf(text, sizeof text, options.layout.compact ? "%02d" : "%02x", options.plane);
    return text;
}

std::string encodingPath(const std::string& outputPath) {
    const std::string ext = ".ps";
    if (outputPath.size() > ext.size() &&
        outputPath.compare(outputPath.size() - ext.size(), ext.size(), ext) == 0) {
        return outputPath.substr(0, outputPath.size() - ext.size()) + ".enc";
    }
    return outputPath + ".enc";
}

const char* usageText() {
    return "usage: ttf2pfb -a [-pid P] [-eid E] [-gbk] [-force UGBK] -plane N [-c] [-uid U]"
           " -f NAME FONT -o OUT.ps\n"
           "       ttf2pfb -a [-pid P] [-eid E] -force Unicode -plane BLOCK [-face N] [-uid U]"
           " -f NAME FONT -o OUT.ps\n"
           "       ttf2pfb -a [-pid P] [-eid E] [-gbk] [-c] [-force UGBK|Unicode] -vertical"
           " [-face N] -f NAME FONT -o OUT.ps\n"
           "       ttf2pfb -list-blocks [-pid P] [-eid E] FONT\n"
           "       ttf2pfb -list-vertical [-pid P] [-eid E] [-gbk] [-c] [-force UGBK|Unicode]"
           " [-face N] FONT\n"
           "With -force Unicode the plane is block 0..4351 of the CJK package's UTF8"
           " encoding, U+(BLOCK*256) to U+(BLOCK*256+255); -list-blocks prints \"face N\","
           " the face of a collection it takes, then the suffix of every block in which"
           " that face has glyphs, one a line; -face N takes face N of a collection"
           " instead of choosing one; -vertical makes the subfont NAMEv of the vertical"
           " forms of the code space's characters (the font's GSUB vert, else the glyph"
           " of the presentation form, else the horizontal glyph turned or moved), and"
           " -list-vertical prints \"face N\", \"embox TOP BOTTOM\" (or \"embox none\") on"
           " a 1000-unit em, then for each of its codes in turn the plane, the slot and"
           " the character's hex code point where the code space puts it, and where the"
           " form came from (gsub, form, made).";
}
