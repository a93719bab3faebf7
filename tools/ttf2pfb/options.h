// The command line of ttf2pfb.
#pragma once

#include <string>

#include "ttf2pfb/gb_mapping.h"

struct Options {
    bool listBlocks = false;  // -list-blocks: print the font's Unicode blocks, convert nothing
    // -list-vertical: print the font's vertical forms, convert nothing;
    // -vertical: make the subfont of them instead of a plane.
    bool listVertical = false;
    bool vertical = false;
    int platformId = 3;
    int encodingId = 1;
    PlaneLayout layout;
    bool unicode = false;  // -force Unicode: -plane is a Unicode block
    int plane = -1;
    bool hasUniqueIdBase = false;
    long long uniqueIdBase = 0;
    std::string fontName;  // -f: the PostScript name without the plane suffix
    std::string fontPath;
    std::string outputPath;  // -o
    // -face: the face of a collection to take, as a block listing named
    // it; -1: the face that serves Simplified Chinese, chosen anew.
    long faceIndex = -1;
};

// Fills options from argv; on a bad command line returns false and sets
// error to a one-line reason.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

// The suffix of the vertical subfont's FontName and file names.
inline constexpr const char* kVerticalSuffix = "v";

// The plane suffix of FontName: two decimal digits with compact planes,
// two lower-case hex digits otherwise, a Unicode block's suffix with
// -force Unicode.
std::string planeSuffix(const Options& options);

// The encoding file: the output path with ".ps" replaced by ".enc".
std::string encodingPath(const std::string& outputPath);

const char* usageText();
