#pragma once

#include <string>

// Where a hzplanes run puts its files in the working folder. hzplanes
// writes them there and hzplanes-install reads them from there, so both
// take the names from here.

// The folder name of the files installed with the programs (the face
// definitions among them).
inline constexpr const char* kPackageName = "hzplanes";

// The folders that hold one kind of subfont file each, a folder per family
// (FOLDER/FAMILY).
inline constexpr const char* kType1FontsInRun = "fonts/type1/chinese";
inline constexpr const char* kFontMetricsInRun = "fonts/afm/chinese";
inline constexpr const char* kTexMetricsInRun = "fonts/tfm/chinese";
inline constexpr const char* kEncodingsInRun = "dvips/chinese";

// The family's own folder of one kind (FOLDER/FAMILY).
inline std::string familyFolder(const char* folder, const std::string& family) {
    return std::string(folder) + "/" + family;
}

// The family's two driver maps, FAMILY.map in each folder.
inline constexpr const char* kPdftexMapsInRun = "pdftex/config";
inline constexpr const char* kDvipdfmMapsInRun = "dvipdfm/config";
inline constexpr const char* kMapExtension = ".map";

// Where the CJK package looks for the font definition files of its GB
// encodings, and of its Unicode one.
inline constexpr const char* kGbFontDefinitions = "tex/latex/CJK/GB";
inline constexpr const char* kUnicodeFontDefinitions = "tex/latex/CJK/UTF8";
inline constexpr const char* kFontDefinitionExtension = ".fd";

// The plane name of a family's vertical subfont: its subfonts' names end
// in it, and the CJK package's extended font definitions select it.
inline constexpr const char* kVerticalPlane = "v";
inline constexpr const char* kExtendedDefinitionExtension = ".fdx";

// The files at the top of the working folder that collect the lines of
// every run made there: the dvips map and the registrations.
inline constexpr const char* kCjkMapName = "cjk.map";
inline constexpr const char* kCidMapName = "cid-x.map";
inline constexpr const char* kPdftexConfigName = "pdftex.cfg";
inline constexpr const char* kTtf2pkMapName = "ttfonts.map";

// The scratch font map each plane's Type 1 font is recorded in; it is gone
// when the run ends, however it ends.
inline constexpr const char* kScratchFontMap = "cjk.Fontmap";
