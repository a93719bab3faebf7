#include "fontfacts/block_list.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/filesystem.h"
#include "platform/shell.h"

namespace {

// Longer than any line of a well-formed list ("face 65535").
constexpr std::size_t kLongestLine = 30;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The block a line names in the one spelling its subfont suffix has, or
// -1: two digits up to ff, four from 0100 on.
int blockOfLine(const std::string& text) {
    if (text.size() != 2 && text.size() != 4) return -1;
    int block = 0;
    for (char c : text) {
        int digit = hexDigit(c);
        if (digit < 0) return -1;
        block = block * 16 + digit;
    }
    bool canonical = text.size() == 2 || block > 0xFF;
    return canonical && block <= kLastUnicodeBlock ? block : -1;
}

// A line as a message can show it: short, and nothing a console acts on.
std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 16)) out += (c >= 0x20 && c < 0x7F) ? c : '?';
    return "'" + out + (text.size() > 16 ? "...'" : "'");
}

// The face a "face N" line names in plain decimal, or -1.
int faceOfLine(const std::string& text) {
    const std::string lead = "face ";
    if (text.compare(0, lead.size(), lead) != 0) return -1;
    const std::string digits = text.substr(lead.size());
    if (digits.empty() || digits.size() > 5 || (digits.size() > 1 && digits[0] == '0')) return -1;
    int face = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        face = face * 10 + (c - '0');
    }
    return face <= kLastFaceIndex ? face : -1;
}

std::string lineProblem(int number, const std::string& what) {
    return "line " + std::to_string(number) + ": " + what;
}

}  // namespace

bool readBlockList(const std::string& list, PlaneList& blocks, std::string& problem) {
    blocks = PlaneList{};
    std::size_t start = 0;
    for (int number = 1; start < list.size(); ++number) {
        std::size_t end = list.find('\n', start);
        bool ended = end != std::string::npos;
        std::string text = list.substr(start, ended ? end - start : std::string::npos);
        start = ended ? end + 1 : list.size();
        if (!ended || text.size() > kLongestLine) {
            problem = lineProblem(number, shown(text) + " is cut off or too long");
            return false;
        }
        if (number == 1) {
            blocks.faceIndex = faceOfLine(text);
            if (blocks.faceIndex >= 0) continue;
            problem = lineProblem(number, shown(text) + " does not name the face");
            return false;
        }
        int block = blockOfLine(text);
        if (block < 0) {
            problem = lineProblem(number, shown(text) + " is not a block number");
            return false;
        }
        std::vector<int>& planes = blocks.planes;
        if (!planes.empty() && block <= planes.back()) {
            problem = lineProblem(
                number, shown(text) + (block == planes.back() ? " comes twice"
                                                              : " is out of ascending order"));
            return false;
        }
        planes.push_back(block);
    }
    if (blocks.planes.empty()) {
        problem = "names no block: the font maps no Unicode character to a glyph";
        return false;
    }
    return true;
}

bool isFontCollection(const std::string& fontPath) {
    std::FILE* file = openTextFile(fontPath, OpenMode::read);
    if (file == nullptr) return false;
    char tag[4] = {};
    const bool whole = std::fread(tag, 1, sizeof tag, file) == sizeof tag;
    std::fclose(file);
    return whole && std::memcmp(tag, "ttcf", sizeof tag) == 0;
}

PlaneList listFontBlocks(const std::string& fontPath, EncodingId encodingId, bool verbose) {
    ToolCommand command =
        composeToolCommand("ttf2pfb -list-blocks -pid 3 -eid %d %s",
                           {std::to_string(static_cast<int>(encodingId)), fontPath});
    if (verbose) writeToStandardError(command.line + "\n");
    std::string list;
    PlaneList blocks;
    std::string problem;
    if (runForOutput(command, list) != 0) {
        problem = "ttf2pfb -list-blocks failed, so the font's blocks are not known";
    } else if (!readBlockList(list, blocks, problem)) {
        problem = "ttf2pfb's block list, " + problem;
    } else {
        return blocks;
    }
    failRun(messageAbout(fontPath, problem));
}
