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

// The FontName of every subfont is this followed by the plane suffix. The
// Unicode family's differ from the GB families' of the same face, whose
// suffixes they would otherwise share (block 45 beside plane 45).
std::string postScriptFamily(const RunSettings& settings, const FaceRecord& face);

SubfontNames subfontNames(const RunSettings& settings, const FaceRecord& face, int planeNumber);
