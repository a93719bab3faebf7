#pragma once

#include <string>

#include "common/run_settings.h"
#include "platform/filesystem.h"
#include "subfonts/plane_scheme.h"

// The three driver maps that stay open through the plane loop.
struct PlaneMapSet {
    OutputFile dvipsMap;    // cjk.map, appended to across runs
    OutputFile pdftexMap;   // pdftex/config/<family>.map, replaced per run
    OutputFile dvipdfmMap;  // dvipdfm/config/<family>.map, replaced per run
};

PlaneMapSet openPlaneMapSet(const RunSettings& settings);
void writePlaneMapLines(PlaneMapSet& maps, const SubfontNames& names,
                        const std::string& fontFileBase);
void closePlaneMapSet(PlaneMapSet& maps);
