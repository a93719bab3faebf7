#include "cli/run_driver.h"

#include <cstdlib>
#include <optional>

#include "cli/command_line.h"
#include "common/fixed_messages.h"
#include "common/run_layout.h"
#include "fontfacts/block_list.h"
#include "fontfacts/encoding_probe.h"
#include "fontfacts/face_definition.h"
#include "fontfacts/vertical_forms.h"
#include "maps/font_definition.h"
#include "maps/plane_maps.h"
#include "maps/registrations.h"
#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/interrupt.h"
#include "platform/processors.h"
#include "subfonts/conversion_pipeline.h"
#include "subfonts/output_tree.h"
#include "subfonts/plane_scheme.h"

namespace {

// Upright names of the planes whose five files did not all reach the tree.
using IncompletePlanes = std::vector<std::string>;

void checkFontFile(const RunSettings& settings) {
    writeToStandardError(settings.fontPath + "\n");
    if (!pathExists(settings.fontPath)) failRun(kFontFileMissing);
}

// The base name is written into map and registration lines, which no
// syntax of theirs lets carry a line break: such a name would add lines.
void checkFontFileBaseName(const std::string& fontFileBase) {
    if (fontFileBase.find_first_of("\n\r") == std::string::npos) return;
    std::string shown;
    for (char c : fontFileBase) shown += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
    failRun(messageAbout(shown, "a line break in the font file's name can't stand in a map line"));
}

// A fatal stop leaves no scratch font map behind, as an interrupt does;
// exit runs this, a normal end finds the file gone already.
void removeScratchFontMap() { removeFile(kScratchFontMap); }

// A Unicode run makes the blocks the font fills, which only ttf2pfb can
// tell; every other scheme has its fixed planes. The face of a collection
// that ttf2pfb cuts them from, its block listing names too.
PlaneList planesOfRun(const RunSettings& settings, EncodingId encodingId) {
    if (settings.unicode) return listFontBlocks(settings.fontPath, encodingId, settings.verbose);
    PlaneList planes{0, planeNumbers(settings)};
    if (isFontCollection(settings.fontPath)) {
        planes.faceIndex =
            listFontBlocks(settings.fontPath, encodingId, settings.verbose).faceIndex;
    }
    return planes;
}

// Before anything is made: without one of its tools every plane fails.
void checkTools(const RunSettings& settings) {
    if (settings.configOnly) return;
    const std::string missing = missingToolsReport();
    if (!missing.empty()) failRun(missing);
}

// What a run finds for vertical writing, for the schemes that follow an
// encoding of the CJK package.
struct VerticalSetting {
    bool wanted = false;
    bool known = false;   // the listing came back well-formed
    std::string problem;  // why it did not
    VerticalForms forms;
};

VerticalSetting verticalSettingOfRun(const RunSettings& settings, EncodingId encodingId,
                                     const PlaneList& planes) {
    VerticalSetting vertical;
    vertical.wanted = followsCjkEncoding(settings);
    if (vertical.wanted) {
        vertical.known = listVerticalForms(settings, encodingId, planes.faceIndex,
                                           vertical.forms, vertical.problem);
    }
    return vertical;
}

// Every subfont of the run in turn: the planes, then the vertical forms
// where the font has any (or where they could not be listed, so that the
// run owns up to the missing subfont).
std::vector<SubfontNames> subfontsOfRun(const RunSettings& settings, const FaceRecord& face,
                                        const PlaneList& planes, const VerticalSetting& vertical) {
    std::vector<SubfontNames> subfonts;
    for (int plane : planes.planes) subfonts.push_back(subfontNames(settings, face, plane));
    const bool hasForms = vertical.known && !vertical.forms.replacements.empty();
    if (hasForms || (vertical.wanted && !vertical.known)) {
        subfonts.push_back(verticalSubfontNames(settings, face));
    }
    return subfonts;
}

// The vertical subfont whose forms could not be listed can't be made.
bool isUnlisted(const SubfontNames& names, const VerticalSetting& vertical) {
    return names.vertical && !vertical.known;
}

// Every subfont's chain of tools behind its progress marker; -f runs none.
std::vector<ToolChain> subfontChains(const RunSettings& settings, EncodingId encodingId,
                                     const FaceRecord& face,
                                     const std::vector<SubfontNames>& subfonts,
                                     const PlaneList& planes, const VerticalSetting& vertical) {
    std::vector<ToolChain> chains(subfonts.size());
    for (std::size_t j = 0; j < subfonts.size(); ++j) {
        chains[j].shownFirst = "[" + std::to_string(j + 1) + "]";
        if (settings.configOnly || isUnlisted(subfonts[j], vertical)) continue;
        chains[j].commands =
            planeCommands(settings, encodingId, face, subfonts[j], planes.faceIndex);
    }
    return chains;
}

int planesAtOnce(const RunSettings& settings) {
    return settings.planesAtOnce > 0 ? settings.planesAtOnce : usableProcessorCount();
}

// Ctrl+C: the planes filed keep their map lines, the ones begun after them
// leave none of their files loose.
[[noreturn]] void endInterruptedPlanes(const std::vector<SubfontNames>& subfonts,
                                       std::size_t filed, std::size_t begun) {
    for (std::size_t j = filed; j < begun; ++j) {
        for (const std::string& file : planeWorkFiles(subfonts[j])) removeFile(file);
    }
    endInterruptedRun();
}

// The planes' tools run side by side; each plane is filed into the tree and
// the maps in turn, once every plane before it is.
IncompletePlanes processPlanes(const RunSettings& settings, EncodingId encodingId,
                               const FaceRecord& face, const std::string& fontFileBase,
                               PlaneMapSet& maps, const std::vector<SubfontNames>& subfonts,
                               const PlaneList& planes, const VerticalSetting& vertical) {
    IncompletePlanes incomplete;
    std::size_t filed = 0;
    const auto filePlaneInTurn = [&](std::size_t j) {
        const SubfontNames& names = subfonts[j];
        const bool unlisted = isUnlisted(names, vertical);
        if (!settings.configOnly && (unlisted || !filePlane(settings, names))) {
            incomplete.push_back(names.uprightName);
        }
        if (!unlisted) writePlaneMapLines(maps, names, fontFileBase);
        ++filed;
    };
    const ChainsOutcome outcome =
        runToolChains(subfontChains(settings, encodingId, face, subfonts, planes, vertical),
                      planesAtOnce(settings), filePlaneInTurn);
    if (outcome.interrupted) endInterruptedPlanes(subfonts, filed, outcome.begun);
    return incomplete;
}

// A run that left subfonts unmade must not look like a success.
std::string incompleteReport(const IncompletePlanes& incomplete, int count) {
    if (incomplete.empty()) return std::string();
    std::string message = "! " + std::to_string(incomplete.size()) + " of " +
                          std::to_string(count) + " subfonts incomplete:";
    for (const std::string& name : incomplete) message += " " + name;
    return message + "\n";
}

}  // namespace

int runConversion(const std::vector<std::string>& arguments) {
    makeStandardErrorUnbuffered();
    installInterruptHandler(kScratchFontMap, kInterrupted);
    std::optional<RunSettings> parsed = parseCommandLine(arguments);
    if (!parsed) {
        printUsage();
        return -1;
    }
    const RunSettings& settings = *parsed;
    const std::string clash = unicodeClash(arguments);
    if (!clash.empty()) failRun(clash);
    std::atexit(removeScratchFontMap);
    checkFontFile(settings);
    const std::string fontFileBase = fontFileBaseName(settings.fontPath);
    checkFontFileBaseName(fontFileBase);
    checkTools(settings);
    const EncodingId encodingId = probeEncodingId(settings.fontPath);
    const FaceRecord face = lookupFace(settings.faceKey, settings.verbose);
    const PlaneList planes = planesOfRun(settings, encodingId);
    const VerticalSetting vertical = verticalSettingOfRun(settings, encodingId, planes);
    const std::vector<SubfontNames> subfonts = subfontsOfRun(settings, face, planes, vertical);
    const int count = static_cast<int>(subfonts.size());
    createOutputTree(settings);
    PlaneMapSet maps = openPlaneMapSet(settings);
    writeToStandardError("Processing " + familyName(settings) + "\n");
    IncompletePlanes incomplete = processPlanes(settings, encodingId, face, fontFileBase, maps,
                                                subfonts, planes, vertical);
    closePlaneMapSet(maps);
    removeFile(kScratchFontMap);
    appendRegistrations(settings, face, fontFileBase, encodingId, planes);
    std::string ending = incompleteReport(incomplete, count);
    if (!writeFontDefinition(settings)) ending += noFontDefinitionNote(settings);
    if (vertical.known) writeExtendedDefinition(settings, vertical.forms);
    if (vertical.wanted && !vertical.known) {
        ending += messageAbout(settings.fontPath, vertical.problem + ": no .fdx written");
    }
    // The last progress marker's line is still open.
    if (!ending.empty()) writeToStandardError("\n" + ending);
    return incomplete.empty() ? 0 : 1;
}
