/*
 * Composes the command lines that make one plane's Type 1 subfont and metrics, and files what they
 * leave behind. planeCommands only builds the list; filePlane belongs after those commands have
 * ended, when it adds the font to the scratch font map and moves the files into the tree. The
 * commands hand their results on through files in the working directory, all named from the same
 * SubfontNames.
 */
#include "subfonts/conversion_pipeline.h"

#include <string>
#include <vector>

#include "common/run_layout.h"
#include "platform/console.h"
#include "platform/filesystem.h"
#include "subfonts/output_tree.h"

namespace {

// With verbose on, an echoed tool's command line is shown as the
// interpreter gets it.
ChainCommand toolCommand(const RunSettings& settings, bool echoed,
                         const std::string& commandTemplate,
                         const std::vector<std::string>& values) {
    ChainCommand command;
    command.command = composeToolCommand(commandTemplate, values);
    // The line break belongs to the echo alone and is not part of the command.
    if (echoed && settings.verbose) command.shownBefore = command.command.line + "\n";
    return command;
}

// The Unicode blocks are numbered past every UniqueID range a face has in
// the face definitions (the id plus a GB plane number), so their subfonts
// carry none rather than one that another font may hold.
ChainCommand ttf2pfbCommand(const RunSettings& settings, EncodingId encodingId,
                            const FaceRecord& face, const SubfontNames& names, int fontFace) {
    // In each template below the values stand in the order of the placeholders, so the two have to
    // be changed together.
    const std::string eid = std::to_string(static_cast<int>(encodingId));
    const std::string plane = std::to_string(names.planeNumber);
    // Tested before unicode, because a Unicode run can have a vertical subfont too and would
    // otherwise get a -plane command with plane number 0.
    if (names.vertical) {
        // Its forms come from the whole code space, no UniqueID range has
        // room for it.
        return toolCommand(
            settings, true,
            "ttf2pfb -a -pid 3 -eid %d %s -force %s \t-vertical %s -face %d -f %s %s -o %s.ps",
            {eid, ttf2pfbGbkOption(settings), ttf2pfbForce(settings),
             ttf2pfbCompactOption(settings), std::to_string(fontFace),
             postScriptFamily(settings, face), settings.fontPath, names.uprightName});
    }
    if (settings.unicode) {
        return toolCommand(
            settings, true,
            "ttf2pfb -a -pid 3 -eid %d -force Unicode \t-plane %d -face %d -f %s %s -o %s.ps",
            {eid, plane, std::to_string(fontFace), postScriptFamily(settings, face),
             settings.fontPath, names.uprightName});
    }
    // The one template of the three with -uid: the lead-byte and compact planes take their
    // UniqueID from the face definition.
    return toolCommand(
        settings, true,
        "ttf2pfb -a -pid 3 -eid %d %s -force UGBK \t-plane %d %s -uid %d -f %s %s -o %s.ps",
        {eid, ttf2pfbGbkOption(settings), plane, ttf2pfbCompactOption(settings),
         std::to_string(face.uid), postScriptFamily(settings, face), settings.fontPath,
         names.uprightName});
}

void recordInScratchFontMap(const SubfontNames& names) {
    // Append mode keeps the lines of the planes filed before. An upright name of gbsa1 with the
    // FontName SimGBa1 gives the line "/SimGBa1 (gbsa1.pfb) ;".
    OutputFile fontMap = openOutputFile(kScratchFontMap, OpenMode::append);
    writeOutput(fontMap, "/" + names.postScriptName + " (" + names.uprightName + ".pfb) ;\n");
    closeOutputFile(fontMap);
}

struct ChainTool {
    const char* name;
    const char* origin;
};

// The report follows this order. A tool newly used in planeCommands needs a row here as well, or
// its absence goes unreported.
const ChainTool kChainTools[] = {
    {"ttf2pfb", "it comes with hzplanes, beside it"},
    {"t1asm", "it comes with t1utils"},
    {"type1afm", "it comes with hzplanes, beside it"},
    {"afm2tfm", "it comes with TeX"},
};

}  // namespace

std::string missingToolsReport() {
    std::string report;
    for (const ChainTool& tool : kChainTools) {
        if (!commandExists(tool.name)) {
            report +=
                messageAbout(tool.name, std::string("not found on PATH (") + tool.origin + ")");
        }
    }
    return report;
}

std::vector<ChainCommand> planeCommands(const RunSettings& settings, EncodingId encodingId,
                                        const FaceRecord& face, const SubfontNames& names,
                                        int fontFace) {
    const std::string& upright = names.uprightName;
    std::vector<ChainCommand> commands;
    commands.push_back(ttf2pfbCommand(settings, encodingId, face, names, fontFace));
    // The .pfb is made by the shell's redirection, so it exists, if empty, even when t1asm fails.
    commands.push_back(toolCommand(settings, true, "t1asm -b %s.ps > %s.pfb", {upright, upright}));
    // back() is the t1asm command just added, the last one to read the .ps.
    commands.back().removedAfter.push_back(upright + ".ps");
    commands.push_back(toolCommand(settings, false, "type1afm %s.pfb", {upright}));
    // With no output name given, afm2tfm names the .tfm after the .afm; the slanted call below
    // names its own, so the upright metrics are not overwritten.
    commands.push_back(toolCommand(settings, true, "afm2tfm %s.afm", {upright}));
    commands.push_back(toolCommand(settings, true,
                                   std::string("afm2tfm %s.afm -s ") + kSlantFactor + " %s.tfm",
                                   {upright, names.slantedName}));
    return commands;
}

bool filePlane(const RunSettings& settings, const SubfontNames& names) {
    // The font map gets its line whatever the result of the move.
    recordInScratchFontMap(names);
    return installPlaneFiles(familyName(settings), names);
}

std::vector<std::string> planeWorkFiles(const SubfontNames& names) {
    std::vector<std::string> files = planeFileNames(names);
    // Not one of the finished files, but a chain cut short before t1asm has ended leaves it
    // behind.
    files.push_back(names.uprightName + ".ps");
    return files;
}
