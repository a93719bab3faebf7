#include "install/tex_tools.h"

#include <cstring>
#include <vector>

#include "install/messages.h"
#include "install/text_files.h"
#include "install/tree_layout.h"
#include "platform/console.h"
#include "platform/file_tree.h"
#include "platform/filesystem.h"
#include "platform/shell.h"

namespace {

constexpr const char* kKpsewhich = "kpsewhich";

// What kpsewhich says besides what it finds (a broken texmf.cnf, say)
// goes here, in the current folder, and not into the run's report.
constexpr const char* kLookupMessages = "kpsewhich.err";

// The lines a failed registration shows of what its tool printed.
constexpr int kShownLines = 10;

// MiKTeX's configuration of the maps, in the folder its setup report
// names for the user's or the administrator's configuration.
constexpr const char* kMiktexUserConfig = "UserConfig";
constexpr const char* kMiktexCommonConfig = "CommonConfig";
constexpr const char* kMiktexMapConfigFolder = "miktex/config";
constexpr const char* kUpdmapConfig = "updmap.cfg";

// What TeX Live's updmap says when --enable finds the map listed already
// and makes no maps; how its first run for a user begins the warning that
// the user's maps are theirs alone from now on, and the line after it;
// and the line that names its transcript.
constexpr const char* kUpdmapUnchanged = "Map files not recreated";
constexpr const char* kUpdmapPerUserWarning = "switching to updmap's per-user mappings";
constexpr const char* kUpdmapHelpLine = "(Run ";
constexpr const char* kUpdmapTranscript = "Transcript written on: ";

int runTexTool(const std::string& commandTemplate, const std::vector<std::string>& values,
               std::string& output) {
    int status = runForOutput(composeToolCommand(commandTemplate, values), output);
    stopIfInterrupted();
    return status;
}

std::string firstLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string lastLines(const std::string& text, int count) {
    std::size_t start = text.size();
    // A last line without its end counts as one.
    if (start > 0 && text[start - 1] == '\n') --start;
    for (int lines = 0; start > 0; --start) {
        if (text[start - 1] == '\n' && ++lines == count) break;
    }
    std::string shown = text.substr(start);
    if (!shown.empty() && shown.back() != '\n') shown += '\n';
    return shown;
}

std::string folderOf(const std::string& program) {
    std::size_t separator = program.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : program.substr(0, separator);
}

// What the command printed, on either stream, when it succeeded.
std::string runOrStop(const std::string& command, const std::string& failure, bool showAll) {
    std::string output;
    if (runTexTool(command + " 2>&1", {}, output) == 0) return output;
    writeToStandardError(showAll ? output : lastLines(output, kShownLines));
    stopRun(failure);
}

// The start of the line that holds the text's character at.
std::size_t lineStart(const std::string& text, std::size_t at) {
    const std::size_t end = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    return end == std::string::npos ? 0 : end + 1;
}

// The value of updmap's "Transcript written on: FILE" line, the log
// that lists the files of the user's maps.
std::string transcriptOf(const std::string& output) {
    const std::size_t label = output.rfind(kUpdmapTranscript);
    if (label == std::string::npos) return std::string();
    return firstLine(output.substr(label + std::strlen(kUpdmapTranscript)));
}

// TeX Live's warning that the user's first updmap-user prints: from now
// on the user's maps are made from the user's configuration alone. Shown
// as updmap words it, from its box of asterisks to the line that sends
// the user to updmap's help, then what it means for hzplanes' fonts.
void showPerUserWarning(const std::string& tool, const std::string& output) {
    const std::size_t mark = output.find(kUpdmapPerUserWarning);
    if (mark == std::string::npos) return;
    std::size_t start = lineStart(output, mark);
    while (start > 0 && output[lineStart(output, start - 1)] == '*') {
        start = lineStart(output, start - 1);
    }
    const std::size_t end = output.find(kUpdmapHelpLine, mark);
    std::string warning = output.substr(start, end == std::string::npos ? end : end - start);
    while (!warning.empty() && warning.back() == '\n') warning.pop_back();
    writeToStandardError(warning + "\n");
    const std::string transcript = transcriptOf(output);
    say(tool +
        ": the generated maps are your own now: what updmap-sys changes for every user "
        "reaches them only when you run " +
        tool + " again" + (transcript.empty() ? "" : " (its files: see " + transcript + ")"));
}

// The value of a "Key: value" line of MiKTeX's setup report.
std::string reportValue(const std::string& report, const std::string& key) {
    for (std::size_t start = 0; start < report.size();) {
        std::size_t end = report.find('\n', start);
        std::string line = firstLine(report.substr(start, end - start));
        if (line.compare(0, key.size() + 1, key + ":") == 0) {
            std::size_t value = line.find_first_not_of(" \t", key.size() + 1);
            return value == std::string::npos ? std::string() : line.substr(value);
        }
        start = end == std::string::npos ? end : end + 1;
    }
    return std::string();
}

// A line that lists cjk.map already, as updmap.cfg spells it.
bool listsCjkMap(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::vector<std::string> words = lineWords(line);
        if (words.size() == 2 && words[1] == kCjkMapName &&
            (words[0] == "Map" || words[0] == "MixedMap" || words[0] == "KanjiMap")) {
            return true;
        }
    }
    return false;
}

// Adds "Map cjk.map" to the configuration unless a line lists it already.
bool addMapLine(const std::string& folder, const std::string& config) {
    std::string text;
    std::vector<std::string> lines;
    if (regularFileSize(config) >= 0 && !(readText(config, text) && readLines(config, lines))) {
        return false;
    }
    if (listsCjkMap(lines)) return true;
    const std::string separator = !text.empty() && text.back() != '\n' ? "\n" : "";
    return makeFolders(folder) &&
           appendText(config, separator + "Map " + std::string(kCjkMapName) + "\n");
}

void registerWithUpdmap(bool systemTree) {
    const std::string tool = systemTree ? "updmap-sys" : "updmap-user";
    if (findProgram(tool).empty()) {
        stopRun(tool + ": not found on PATH; " + kCjkMapName + " is not registered");
    }
    const std::string enable = tool + " --enable Map=" + kCjkMapName;
    std::string output = runOrStop(enable, enable + ": failed", false);
    // Once cjk.map is listed, updmap leaves the maps as they are, without
    // the lines that came into cjk.map since they were made.
    const bool listedBefore = output.find(kUpdmapUnchanged) != std::string::npos;
    if (listedBefore) {
        output += runOrStop(tool, tool + ": failed; the generated maps are those of before", false);
    }
    showPerUserWarning(tool, output);
    tell(std::string(kCjkMapName) + (listedBefore ? ": listed in updmap's configuration already; "
                                                    "the maps made anew with " +
                                                        tool
                                                  : ": registered with " + tool));
}

void registerWithMiktex(bool systemTree) {
    const std::string initexmf = systemTree ? "initexmf --admin" : "initexmf";
    const std::string unregistered = std::string("; ") + kCjkMapName + " is not registered";
    std::string report;
    if (runTexTool(initexmf + " --report", {}, report) != 0) {
        writeToStandardError(lastLines(report, kShownLines));
        stopRun(initexmf + " --report: failed" + unregistered);
    }
    const std::string key = systemTree ? kMiktexCommonConfig : kMiktexUserConfig;
    const std::string root = reportValue(report, key);
    if (root.empty()) stopRun(initexmf + " --report: names no " + key + " folder" + unregistered);
    const std::string folder = root + "/" + kMiktexMapConfigFolder;
    const std::string config = folder + "/" + kUpdmapConfig;
    if (!addMapLine(folder, config)) {
        stopRun(config + ": can't add the line Map " + kCjkMapName + unregistered);
    }
    runOrStop(initexmf + " --mkmaps", initexmf + " --mkmaps: failed", false);
    tell(std::string(kCjkMapName) + ": registered in " + config + ", the maps made with " +
         initexmf + " --mkmaps");
}

}  // namespace

bool kpsewhichOnPath() { return !findProgram(kKpsewhich).empty(); }

TexSystem texSystemOnPath() {
    const std::string initexmf = findProgram("initexmf");
    if (initexmf.empty()) return TexSystem::texLive;
    return folderOf(initexmf) == folderOf(findProgram(kKpsewhich)) ? TexSystem::miktex
                                                                   : TexSystem::texLive;
}

std::string kpathseaValue(const std::string& variable) {
    std::string output;
    runTexTool("kpsewhich -var-value %s", {variable}, output);
    return firstLine(output);
}

std::string texFinds(const std::string& progname, const std::string& file) {
    std::string output;
    runTexTool(std::string("kpsewhich -progname=%s %s 2> ") + kLookupMessages, {progname, file},
               output);
    return firstLine(output);
}

bool isSameFile(const std::string& one, const std::string& other) {
    const std::string first = absolutePath(one);
    const std::string second = absolutePath(other);
    if (first.empty() || second.empty()) return false;
    // A name below the one path lies inside the other only when that is the
    // path itself or a folder above it; both ways round, the two are one
    // path as the platform compares them (on Windows whatever the case of
    // the letters and the kind of slash).
    return first == second ||
           (isPathUnder(first + "/x", second) && isPathUnder(second + "/x", first));
}

bool checkLookup(const Lookup& lookup, const std::string& tree) {
    const std::string found = texFinds(lookup.progname, lookup.file);
    const std::string asked = lookup.file + ": kpsewhich -progname=" + lookup.progname;
    if (!lookup.foundAt.empty()) {
        if (isSameFile(found, lookup.foundAt)) return true;
        say(asked + (found.empty() ? " does not find it" : " finds " + found) +
            ", not the one at " + lookup.foundAt + " that it found before");
        return false;
    }
    const std::string place = tree + "/" + lookup.folder;
    // The tree's path has its links resolved; a TEXMFHOME through a link
    // gives kpsewhich's answer through it.
    if (!found.empty() && (isPathUnder(found, place) || isPathUnder(absolutePath(found), place))) {
        return true;
    }
    if (found.empty()) {
        say(asked + " does not find it (it is in " + place + ")");
    } else {
        say(asked + " finds " + found + " first, not the one in " + place);
    }
    return false;
}

void refreshFileNames(TexSystem system, const std::string& tree, bool systemTree) {
    if (system == TexSystem::miktex) {
        const std::string command =
            systemTree ? "initexmf --admin --update-fndb" : "initexmf --update-fndb";
        runOrStop(command, command + ": failed", true);
        return;
    }
    if (!systemTree && regularFileSize(tree + "/" + kFileNameList) < 0) return;
    if (findProgram("mktexlsr").empty()) {
        stopRun("mktexlsr: not found on PATH; the files are in " + tree);
    }
    std::string output;
    if (runTexTool("mktexlsr %s 2>&1", {tree}, output) != 0) {
        writeToStandardError(output);
        stopRun("mktexlsr " + tree + ": failed");
    }
}

void registerCjkMap(TexSystem system, bool systemTree) {
    if (system == TexSystem::miktex) {
        registerWithMiktex(systemTree);
    } else {
        registerWithUpdmap(systemTree);
    }
}
