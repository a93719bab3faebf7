#include "cli/command_line.h"

#include <algorithm>
#include <climits>

#include "platform/console.h"

namespace {

const char* const kUnicodeOption = "-utf8";
const std::string kPlanesAtOnceOption = "-j";

// N of "-j N" or "-jN": a whole number from 1 on in decimal digits alone; 0
// when it is none. One past what an int holds counts as the largest int,
// more planes than any font has.
int planesAtOnceValue(const std::string& value) {
    if (value.empty()) return 0;
    long long number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return 0;
        number = std::min<long long>(number * 10 + (c - '0'), INT_MAX);
    }
    return static_cast<int>(number);
}

// The words the option takes at arguments[at]: 2 for "-j N", 1 for "-jN",
// 0 for any other argument; -1 when its number is missing or unusable.
int takePlanesAtOnce(RunSettings& settings, const std::vector<std::string>& arguments,
                     std::size_t at) {
    const std::string& argument = arguments[at];
    if (argument.compare(0, kPlanesAtOnceOption.size(), kPlanesAtOnceOption) != 0) return 0;
    const bool separate = argument == kPlanesAtOnceOption;
    if (separate && at + 1 == arguments.size()) return -1;
    settings.planesAtOnce =
        planesAtOnceValue(separate ? arguments[at + 1] : argument.substr(kPlanesAtOnceOption.size()));
    if (settings.planesAtOnce == 0) return -1;
    return separate ? 2 : 1;
}

// Positional arguments fill the font path, then the face key; a third one
// makes the command line unusable. Empty arguments leave the slot empty.
bool takePositional(RunSettings& settings, const std::string& argument) {
    if (settings.fontPath.empty()) {
        settings.fontPath = argument;
    } else if (settings.faceKey.empty()) {
        settings.faceKey = argument;
    } else {
        return false;
    }
    return true;
}

bool takeArgument(RunSettings& settings, const std::string& argument) {
    if (argument == "-c") {
        settings.compact = true;
    } else if (argument == "-gbk") {
        settings.gbk = true;
        settings.namePrefix = kGbkPrefix;
    } else if (argument == "-t") {
        settings.namePrefix = kTraditionalPrefix;
    } else if (argument == kUnicodeOption) {
        settings.unicode = true;
        settings.namePrefix = kUnicodePrefix;
    } else if (argument == "-v") {
        settings.verbose = true;
    } else if (argument == "-f") {
        settings.configOnly = true;
    } else {
        return takePositional(settings, argument);
    }
    return true;
}

}  // namespace

// Besides -j and its number, one to five arguments.
std::optional<RunSettings> parseCommandLine(const std::vector<std::string>& arguments) {
    RunSettings settings;
    std::size_t others = 0;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const int taken = takePlanesAtOnce(settings, arguments, i);
        if (taken < 0) return std::nullopt;
        if (taken > 0) {
            i += static_cast<std::size_t>(taken - 1);
        } else if (++others > 5 || !takeArgument(settings, arguments[i])) {
            return std::nullopt;
        }
    }
    if (others == 0) return std::nullopt;
    return settings;
}

std::string unicodeClash(const std::vector<std::string>& arguments) {
    bool unicode = false;
    std::string other;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == kUnicodeOption) unicode = true;
        if (other.empty() && (argument == "-c" || argument == "-gbk" || argument == "-t")) {
            other = argument;
        }
    }
    if (!unicode || other.empty()) return std::string();
    return messageAbout(std::string(kUnicodeOption) + " with " + other,
                        std::string("Unicode blocks fix the planes and hold both scripts; give ") +
                            kUnicodeOption + " without -c, -gbk and -t");
}

void printUsage() {
    writeToStandardOutput(
        "Usage:   hzplanes [-c] [-v] [-f] [-t] [-gbk] ttf_file gbkface\n"
        "\t      -c: create CJK compact font\n"
        "\t      -v: verbose, show the commands\n"
        "\t      -f: only create config and map files\n"
        "\t      -t: create traditional font\n"
        "\t    -gbk: add this if your ttf is GBK font\n"
        "\t   -utf8: create Unicode fonts for the CJK package's UTF8 encoding\n"
        "\t    -j N: convert N planes at once (default: one per processor)\n"
        "\tttf_file: TTF file name\n"
        " gbkface: song/hei/kai/li/fs, etc. see hzplanes.ini\n"
        "\n"
        "Make pfb, afm, tfm and enc files from ttf_file,\n"
        "also make all map files needed.\n"
        "The font definitions are in hzplanes.ini.\n"
        "\n"
        "Example: hzplanes -c -gbk c:\\windows\\fonts\\simsun.ttf song\n"
        "\n"
        "Then copy folder \"dvips\", \"tex\", \"dvipdfm\", and \"fonts\" to TEXMF-LOCAL,\n"
        "append file cjk.map to c:\\TeX\\texmf\\dvips\\base\\cjk.map,\n"
        "append file cid-x.map to c:\\TeX\\texmf\\dvipdfm\\config\\cid-x.map,\n");
}
