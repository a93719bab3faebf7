#include "maps/registrations.h"

#include <initializer_list>
#include <vector>

#include "common/run_layout.h"
#include "platform/filesystem.h"
#include "subfonts/plane_scheme.h"

namespace {

void appendLines(const std::string& path, std::initializer_list<std::string> lines) {
    OutputFile file = openOutputFile(path, OpenMode::append);
    for (const std::string& line : lines) writeOutput(file, line);
    closeOutputFile(file);
}

// The subfont definition file through which dvipdfmx and ttf2pk find each
// code of a subfont: the compact GB 2312 planes are those of UGB.sfd, the
// compact GBK planes those of UGBK.sfd, the Unicode blocks those of
// Unicode.sfd. The lead-byte planes have no file of their own in TeX;
// their lines name UGBK.sfd as they always did.
std::string subfontDefinition(const RunSettings& settings) {
    switch (planeSchemeOf(settings)) {
        case PlaneScheme::compact:
            return "@UGB@";
        case PlaneScheme::unicode:
            return "@Unicode@";
        default:
            return "@UGBK@";
    }
}

// The CMap of a cid-x.map line, with the blanks around it. The GB
// families' codes reach dvipdfmx as UCS-2 through the Adobe CMap; the
// Unicode family's take "unicode", which needs no CMap file and gives the
// PDF searchable text.
std::string cidMapField(const RunSettings& settings) {
    return settings.unicode ? " unicode " : "             UniGB-UCS2-H    ";
}

// ttf2pk looks each code up in the one character map its line names, and
// reaches codes above U+FFFF only through the font's UCS-4 map (platform 3,
// encoding 10), which also holds the BMP; it takes a code past the BMP map
// modulo 0x10000, a wrong glyph.
int ttf2pkEncodingId(const RunSettings& settings, EncodingId encodingId,
                     const std::vector<int>& planes) {
    constexpr int kUcs4Map = 10;
    bool beyondBmp = !planes.empty() && planes.back() > 0xFF;
    if (settings.unicode && encodingId == EncodingId::unicode && beyondBmp) return kUcs4Map;
    return static_cast<int>(encodingId);
}

// ttf2pk takes the first face of a collection unless its line names
// another; a single font's lines stay as they always were.
std::string ttf2pkFaceField(const PlaneList& planes) {
    if (planes.faceIndex == 0) return std::string();
    return "Fontindex = " + std::to_string(planes.faceIndex) + " ";
}

}  // namespace

void appendRegistrations(const RunSettings& settings, const FaceRecord& face,
                         const std::string& fontFileBase, EncodingId encodingId,
                         const PlaneList& planes) {
    const std::string family = familyName(settings);
    const std::string eid = std::to_string(ttf2pkEncodingId(settings, encodingId, planes.planes));
    // The face of a collection the subfonts were cut from: dvipdfmx and
    // ttf2pk read the collection itself.
    const std::string fontIndex = ":" + std::to_string(planes.faceIndex) + ":";
    const std::string ttf2pkFace = ttf2pkFaceField(planes);
    const std::string sfd = subfontDefinition(settings);
    const std::string cmap = cidMapField(settings);
    // dvipdfmx slants the slanted family only when its line says so.
    appendLines(kCidMapName, {family + sfd + cmap + fontIndex + fontFileBase + "\n",
                              family + "sl" + sfd + cmap + fontIndex + fontFileBase + " -s " +
                                  kSlantFactor + "\n"});
    appendLines(kPdftexConfigName, {"map +" + family + kMapExtension + "\n"});
    // ttf2pk names the slanted family after the face definition's slanted
    // name, like the slanted TeX metrics; cid-x.map builds it from the key.
    const std::string slantedFamily = settings.namePrefix + face.slantedFaceName;
    appendLines(kTtf2pkMapName, {family + sfd + "    " + fontFileBase + "  " + ttf2pkFace +
                                     "Pid = 3 Eid = " + eid + "\n",
                                 slantedFamily + sfd + "    " + fontFileBase + "  " + ttf2pkFace +
                                     "Slant = 0" + kSlantFactor + " Pid = 3 Eid = " + eid + "\n"});
}
