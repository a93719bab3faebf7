#include "cli/command_line.h"

#include "platform/console.h"

namespace {

const char* const kUnicodeOption = "-utf8";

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

std::optional<RunSettings> parseCommandLine(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2 || arguments.size() > 6) return std::nullopt;
    RunSettings settings;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (!takeArgument(settings, arguments[i])) return std::nullopt;
    }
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
