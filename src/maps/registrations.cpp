#include "maps/registrations.h"

#include <initializer_list>

#include "platform/filesystem.h"
#include "subfonts/plane_scheme.h"

namespace {

void appendLines(const std::string& path, std::initializer_list<std::string> lines) {
    OutputFile file = openOutputFile(path, OpenMode::append);
    for (const std::string& line : lines) writeOutput(file, line);
    closeOutputFile(file);
}

}  // namespace

void appendRegistrations(const RunSettings& settings, const FaceRecord& face,
                         const std::string& fontFileBase, EncodingId encodingId) {
    const std::string family = familyName(settings);
    const std::string eid = std::to_string(static_cast<int>(encodingId));
    appendLines("cid-x.map",
                {family + "@UGBK@             UniGB-UCS2-H    :0:" + fontFileBase + "\n",
                 family + "sl@UGBK@             UniGB-UCS2-H    :0:" + fontFileBase + "\n"});
    appendLines("pdftex.cfg", {"map +" + family + ".map\n"});
    // ttf2pk names the slanted family after the face definition's slanted
    // name, like the slanted TeX metrics; cid-x.map builds it from the key.
    const std::string slantedFamily = settings.namePrefix + face.slantedFaceName;
    appendLines("ttfonts.map",
                {family + "@UGBK@    " + fontFileBase + "  Pid = 3 Eid = " + eid + "\n",
                 slantedFamily + "@UGBK@    " + fontFileBase + "  Slant = 0" + kSlantFactor +
                     " Pid = 3 Eid = " + eid + "\n"});
}
