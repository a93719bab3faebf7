#pragma once

#include <string>

#include "common/run_layout.h"

// Where the files of a family lie in the working folder of a hzplanes run
// and where they go in a TeX tree. Today's TeX Live and MiKTeX look for
// encoding files only under fonts/enc and for maps only under fonts/map;
// the rest keeps the place the run gave it.

// The folders that hold one kind of subfont file each, a folder per family
// (FOLDER/FAMILY), with a file per subfont: per upright subfont, or per
// subfont name (upright and slanted) for the TeX metrics.
struct SubfontFolder {
    const char* inRun;
    const char* inTree;
    const char* extension;
    bool everyName;
};

inline constexpr SubfontFolder kType1Fonts = {kType1FontsInRun, "fonts/type1/chinese", ".pfb",
                                              false};
inline constexpr SubfontFolder kFontMetrics = {kFontMetricsInRun, "fonts/afm/chinese", ".afm",
                                               false};
inline constexpr SubfontFolder kEncodings = {kEncodingsInRun, "fonts/enc/chinese", ".enc", false};
inline constexpr SubfontFolder kTexMetrics = {kTexMetricsInRun, "fonts/tfm/chinese", ".tfm", true};
inline constexpr const SubfontFolder* kSubfontFolders[] = {&kType1Fonts, &kFontMetrics, &kEncodings,
                                                           &kTexMetrics};

// The family's two maps, FAMILY.map in each folder.
inline constexpr const char* kPdftexMapsInTree = "fonts/map/pdftex/chinese";
inline constexpr const char* kDvipdfmMapsInTree = "fonts/map/dvipdfmx/chinese";

// The dvips map that collects the lines of every family goes to this
// folder of the tree.
inline constexpr const char* kCjkMapInTree = "fonts/map/dvips/chinese";

// The TrueType font that the pdfTeX map names, unless TeX finds it where
// it is.
inline constexpr const char* kTrueTypeInTree = "fonts/truetype/chinese";

// The registrations of the two routes that read the TrueType font itself:
// dvipdfmx's CID fonts (cid-x.map) and ttf2pk's PK fonts (ttfonts.map).
// Each collects the lines of every family, and of TeX's own copy that the
// tree's replaces: the program that reads it finds the tree's copy in its
// own folder of fonts/map first.
struct RegistrationFile {
    const char* name;      // in the run's folder and in the tree
    const char* progname;  // the program that reads it, as kpsewhich's progname
    const char* inTree;
};
inline constexpr RegistrationFile kRegistrationFiles[] = {
    {kCidMapName, "dvipdfmx", "fonts/map/dvipdfmx/chinese"},
    {kTtf2pkMapName, "ttf2pk", "fonts/map/ttf2pk/chinese"},
};

// The CJK package's font definition files go to the same place in the
// tree; the encoding shown beside one in the summary, where it is not a
// GB one.
struct FontDefinitionFolder {
    const char* path;
    const char* encodingShown;
};
inline constexpr FontDefinitionFolder kFontDefinitionFolders[] = {
    {kGbFontDefinitions, ""},
    {kUnicodeFontDefinitions, "UTF8"},
};

// kpathsea reads a tree through this file name list once it has one.
inline constexpr const char* kFileNameList = "ls-R";
