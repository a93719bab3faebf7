#include "maps/plane_maps.h"

#include "common/run_layout.h"

PlaneMapSet openPlaneMapSet(const RunSettings& settings) {
    const std::string family = familyName(settings);
    PlaneMapSet maps;
    maps.dvipsMap = openOutputFile(kCjkMapName, OpenMode::append);
    maps.pdftexMap =
        openOutputFile(familyFolder(kPdftexMapsInRun, family) + kMapExtension, OpenMode::write);
    maps.dvipdfmMap =
        openOutputFile(familyFolder(kDvipdfmMapsInRun, family) + kMapExtension, OpenMode::write);
    return maps;
}

// The slanted entries reuse the upright subfont's files: pdfTeX takes the
// glyphs from the TrueType file through the upright encoding, dvipdfm and
// dvips slant the upright Type 1 font themselves.
void writePlaneMapLines(PlaneMapSet& maps, const SubfontNames& names,
                        const std::string& fontFileBase) {
    const std::string& upright = names.uprightName;
    const std::string& slanted = names.slantedName;
    const std::string& psName = names.postScriptName;
    if (names.vertical) {
        // Turned and moved glyphs are in no TrueType file: pdfTeX takes
        // the Type 1 subfont, with its own encoding, as dvips does.
        writeOutput(maps.pdftexMap, upright + " " + psName + " <" + upright + ".pfb\n");
        writeOutput(maps.pdftexMap, slanted + " " + psName + " \" " + kSlantFactor +
                                        " SlantFont \" <" + upright + ".pfb\n");
    } else {
        writeOutput(maps.pdftexMap, upright + " <" + upright + ".enc <" + fontFileBase + "\n");
        writeOutput(maps.pdftexMap, slanted + " <" + upright + ".enc <" + fontFileBase + "\n");
    }
    writeOutput(maps.dvipdfmMap, upright + " none " + upright + "\n");
    writeOutput(maps.dvipdfmMap, slanted + " none " + upright + " -s " + kSlantFactor + "\n");
    writeOutput(maps.dvipsMap, upright + " " + psName + " <" + upright + ".pfb\n");
    writeOutput(maps.dvipsMap, slanted + " " + psName + " \" " + kSlantFactor + " SlantFont \" < " +
                                   upright + ".pfb\n");
}

void closePlaneMapSet(PlaneMapSet& maps) {
    closeOutputFile(maps.pdftexMap);
    closeOutputFile(maps.dvipsMap);
    closeOutputFile(maps.dvipdfmMap);
}
