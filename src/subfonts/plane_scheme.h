#pragma once

#include <string>

#include "cli/run_settings.h"
#include "fontfacts/face_definition.h"

// How far the slanted subfonts lean, written as afm2tfm and the map formats
// take it.
inline constexpr const char* kSlantFactor = ".167";

enum class PlaneScheme { standard, gbk, compact, compactGbk };

struct SubfontNames {
    int planeNumber = 0;
    std::string suffix;
    std::string uprightName;
    std::string slantedName;
};

PlaneScheme planeSchemeOf(const RunSettings& settings);
int planeCount(const RunSettings& settings);
// Plane index j counts from 1 up to planeCount.
int planeNumber(const RunSettings& settings, int planeIndex);
SubfontNames subfontNames(const RunSettings& settings, const FaceRecord& face, int planeIndex);
