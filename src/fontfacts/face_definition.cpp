#include "fontfacts/face_definition.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "common/fixed_messages.h"
#include "common/run_layout.h"
#include "platform/console.h"
#include "platform/filesystem.h"

namespace {

struct Scanner {
    const std::string& text;
    std::size_t at = 0;
};

bool isWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void skipWhite(Scanner& s) {
    while (s.at < s.text.size() && isWhite(s.text[s.at])) ++s.at;
}

bool atEnd(const Scanner& s) { return s.at >= s.text.size(); }

bool scanWord(Scanner& s, std::string& word) {
    skipWhite(s);
    if (atEnd(s)) return false;
    std::size_t start = s.at;
    while (!atEnd(s) && !isWhite(s.text[s.at])) ++s.at;
    word = s.text.substr(start, s.at - start);
    return true;
}

// Decimal integer the way a "%d" conversion reads it: the sign is consumed
// even when no digit follows, and reading stops at the first non-digit.
bool scanInteger(Scanner& s, std::string& digits, bool& negative) {
    skipWhite(s);
    negative = false;
    if (!atEnd(s) && (s.text[s.at] == '+' || s.text[s.at] == '-')) {
        negative = s.text[s.at] == '-';
        ++s.at;
    }
    std::size_t start = s.at;
    while (!atEnd(s) && s.text[s.at] >= '0' && s.text[s.at] <= '9') ++s.at;
    digits = s.text.substr(start, s.at - start);
    return !digits.empty();
}

bool toInt32(const std::string& digits, bool negative, int& value) {
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        value = 0;
        return true;
    }
    if (digits.size() - first > 10) return false;
    long long magnitude = std::stoll(digits.substr(first));
    long long signedValue = negative ? -magnitude : magnitude;
    if (signedValue < INT_MIN || signedValue > INT_MAX) return false;
    value = static_cast<int>(signedValue);
    return true;
}

struct Group {
    FaceRecord record;
    std::string digits;
    bool negative = false;
};

bool scanGroup(Scanner& s, Group& g) {
    return scanWord(s, g.record.faceKey) && scanWord(s, g.record.slantedFaceName) &&
           scanWord(s, g.record.postScriptBaseName) && scanInteger(s, g.digits, g.negative);
}

std::string readWholeFile(std::FILE* file) {
    std::string text;
    char buffer[65536];
    std::size_t got = 0;
    // A read error ends the scan like the end of the file does.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

std::size_t lineOf(const std::string& text, std::size_t at) {
    return 1 + static_cast<std::size_t>(
                   std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

}  // namespace

FaceScan scanFaceDefinitions(const std::string& text, const std::string& faceKey) {
    FaceScan scan;
    Scanner s{text};
    while (!atEnd(s)) {
        Group g;
        std::size_t start = s.at;
        if (!scanGroup(s, g)) continue;
        if (g.record.faceKey != faceKey) continue;
        std::size_t nul = text.find('\0', start);
        if (nul < s.at) scan.nulLine = lineOf(text, nul);
        scan.uidText = (g.negative ? "-" : "") + g.digits;
        scan.uidOutOfRange = !toInt32(g.digits, g.negative, g.record.uid);
        if (scan.uidOutOfRange) g.record.uid = 0;
        scan.record = g.record;
        break;
    }
    return scan;
}

namespace {

// The working directory's own file comes first, so that a user can change
// the names; the one shipped with the program serves everyone else.
std::string faceDefinitionPath(bool verbose) {
    if (pathExists(kFaceDefinitionFile)) return kFaceDefinitionFile;
    const std::string folder = installedDataFolder(kPackageName);
    if (folder.empty()) return kFaceDefinitionFile;
    const std::string shipped = folder + "/" + kFaceDefinitionFile;
    if (regularFileSize(shipped) < 0) return kFaceDefinitionFile;
    if (verbose) {
        writeToStandardError("no " + std::string(kFaceDefinitionFile) +
                             " here: reading the face definitions of " + shipped + "\n");
    }
    return shipped;
}

}  // namespace

FaceRecord lookupFace(const std::string& faceKey, bool verbose) {
    std::FILE* file = openTextFile(faceDefinitionPath(verbose), OpenMode::read);
    if (file == nullptr) failRun(kFaceFileNotOpened);
    std::string text = readWholeFile(file);
    std::fclose(file);
    FaceScan scan = scanFaceDefinitions(text, faceKey);
    if (scan.nulLine != 0) {
        failRun(messageAbout(kFaceDefinitionFile, "line " + std::to_string(scan.nulLine) +
                                                      ": a NUL byte in the entry of face " +
                                                      faceKey));
    }
    if (scan.uidOutOfRange) {
        failRun(messageAbout(kFaceDefinitionFile, "UID " + scan.uidText + " of face " + faceKey +
                                                      " is outside the signed 32-bit range"));
    }
    if (scan.record.uid == 0) failRun(kFaceUidNotFound);
    return scan.record;
}
