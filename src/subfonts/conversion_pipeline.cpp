#include "subfonts/conversion_pipeline.h"

#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/shell.h"
#include "subfonts/output_tree.h"

namespace {

// With verbose on, an echoed tool's command line is shown as the
// interpreter gets it.
void runTool(const RunSettings& settings, bool echoed, const std::string& commandTemplate,
             const std::vector<std::string>& values) {
    ToolCommand command = composeToolCommand(commandTemplate, values);
    if (echoed && settings.verbose) writeToStandardError(command.line + "\n");
    runShellCommand(command);
}

// ttf2pfb takes the plane layout as options of its own; an absent option
// adds no word to its command line.
std::string gbkOptionText(const RunSettings& settings) { return settings.gbk ? "-gbk" : ""; }
std::string compactOptionText(const RunSettings& settings) { return settings.compact ? "-c" : ""; }

void makeType1Font(const RunSettings& settings, EncodingId encodingId, const FaceRecord& face,
                   const SubfontNames& names) {
    runTool(
        settings, true,
        "ttf2pfb -a -pid 3 -eid %d %s -force UGBK \t-plane %d %s -uid %d -f %s %s -o %s.ps",
        {std::to_string(static_cast<int>(encodingId)), gbkOptionText(settings),
         std::to_string(names.planeNumber), compactOptionText(settings), std::to_string(face.uid),
         face.postScriptBaseName, settings.fontPath, names.uprightName});
    runTool(settings, true, "t1asm -b %s.ps > %s.pfb", {names.uprightName, names.uprightName});
    removeFile(names.uprightName + ".ps");
    runTool(settings, false, "type1afm %s.pfb", {names.uprightName});
}

void recordInScratchFontMap(const FaceRecord& face, const SubfontNames& names) {
    OutputFile fontMap = openOutputFile(kScratchFontMap, OpenMode::append);
    writeOutput(fontMap, "/" + face.postScriptBaseName + names.suffix + " (" + names.uprightName +
                             ".pfb) ;\n");
    closeOutputFile(fontMap);
}

void makeTexMetrics(const RunSettings& settings, const SubfontNames& names) {
    runTool(settings, true, "afm2tfm %s.afm", {names.uprightName});
    runTool(settings, true, std::string("afm2tfm %s.afm -s ") + kSlantFactor + " %s.tfm",
            {names.uprightName, names.slantedName});
}

}  // namespace

bool convertPlane(const RunSettings& settings, EncodingId encodingId, const FaceRecord& face,
                  const SubfontNames& names) {
    makeType1Font(settings, encodingId, face, names);
    recordInScratchFontMap(face, names);
    makeTexMetrics(settings, names);
    return installPlaneFiles(familyName(settings), names);
}
