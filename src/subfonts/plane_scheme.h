#pragma once

#include <string>
#include <vector>

#include "common/run_settings.h"
#include "fontfacts/face_definition.h"

// How far the slanted subfonts lean, written as afm2tfm and the map formats
// take it.
inline constexpr const char* kSlantFactor = ".167";

// The unicode scheme has a plane per Unicode block (the code point shifted
// right by 8) that the font fills; which blocks those are only a look at
// the font tells.
enum class PlaneScheme { standard, gbk, compact, compactGbk, unicode };

struct SubfontNames {
    int planeNumber = 0;
    std::string suffix;
    std::string uprightName;
    std::string slantedName;
    std::string postScriptName;  // the subfont's FontName
    bool vertical = false;       // the family's subfont of vertical forms
};

PlaneScheme planeSchemeOf(const RunSettings& settings);
// The fixed schemes' plane count; plane index j counts from 1 up to it.
int planeCount(const RunSettings& settings);
int planeNumber(const RunSettings& settings, int planeIndex);
// Every plane number of a fixed scheme in turn (none for unicode).
std::vector<int> planeNumbers(const RunSettings& settings);

// The suffix of a plane as the CJK package spells it: two decimal digits
// for compact planes, else lower-case hexadecimal, two digits for a lead
// byte or a block of the BMP and four for a block above it.
std::string planeSuffix(const RunSettings& settings, int planeNumber);

// The FontName of every subfont is this followed by the plane suffix:
// the face definition's PostScript base name and the mark of the scheme.
// dvips and Ghostscript know a Type 1 font by its FontName alone, so the
// families one face can have must not share one: the suffixes of the
// schemes meet (plane 45 of -c beside plane 45 of -c -gbk and block 45).
// The compact GBK family, the CJK package's C19 one, has no mark, as it
// always had.
std::string postScriptFamily(const RunSettings& settings, const FaceRecord& face);
std::string postScriptMark(const RunSettings& settings);

SubfontNames subfontNames(const RunSettings& settings, const FaceRecord& face, int planeNumber);

// Whether the run's planes follow an encoding of the CJK package, so that
// it gets the font definition files and the vertical subfont: the compact
// and the Unicode schemes; the lead-byte planes follow none.
bool followsCjkEncoding(const RunSettings& settings);

// The vertical subfont's names: the plane suffix is the package's plane
// name of it.
SubfontNames verticalSubfontNames(const RunSettings& settings, const FaceRecord& face);
