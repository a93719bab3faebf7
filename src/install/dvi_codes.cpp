#include "install/dvi_codes.h"

#include <cstddef>
#include <cstdint>

namespace {

// The command bytes of the DVI format (tex.web, part 31), first of each run.
enum : int {
    kLastSetChar = 127,
    kSet1 = 128,
    kSetRule = 132,
    kPut1 = 133,
    kPutRule = 137,
    kNop = 138,
    kBop = 139,
    kEop = 140,
    kPush = 141,
    kPop = 142,
    kRight1 = 143,
    kW0 = 147,
    kX0 = 152,
    kDown1 = 157,
    kY0 = 161,
    kZ0 = 166,
    kFntNum0 = 171,
    kLastFntNum = 234,
    kFnt1 = 235,
    kXxx1 = 239,
    kFntDef1 = 243,
    kPre = 247,
    kPost = 248,
    kPostPost = 249,
    kPtexDir = 255,  // pTeX's change of writing direction, dir[1]
};

const int kDviId = 2;
const int kPtexId = 3;
const std::size_t kBopParameterBytes = 44;  // c0..c9[4] p[4]

struct DviReader {
    DviReader(const std::string& dvi, std::map<std::string, std::set<int>>& codesByFont,
              std::string& problemMet)
        : bytes(dvi), codes(codesByFont), problem(problemMet) {}
    const std::string& bytes;
    std::map<std::string, std::set<int>>& codes;
    std::string& problem;
    std::size_t at = 0;       // the next byte to read
    std::size_t command = 0;  // where the command being read began
    bool ptex = false;
    bool inPage = false;
    bool fontSelected = false;
    std::int32_t font = 0;  // once fontSelected
    std::map<std::int32_t, std::string> fontNames;
};

bool fail(DviReader& reader, const std::string& what) {
    reader.problem = what + " at byte " + std::to_string(reader.command);
    return false;
}

bool skip(DviReader& reader, std::size_t count) {
    if (reader.bytes.size() - reader.at < count) return fail(reader, "cut off");
    reader.at += count;
    return true;
}

// A big-endian number of one to four bytes.
bool readUnsigned(DviReader& reader, int length, std::uint32_t& value) {
    const std::size_t start = reader.at;
    if (!skip(reader, static_cast<std::size_t>(length))) return false;
    value = 0;
    for (int i = 0; i < length; ++i) {
        value = (value << 8) | static_cast<unsigned char>(reader.bytes[start + i]);
    }
    return true;
}

// A character code or font number as dvitype reads them: of one to three
// bytes unsigned, of four signed.
bool readParameter(DviReader& reader, int length, std::int32_t& value) {
    std::uint32_t bits = 0;
    if (!readUnsigned(reader, length, bits)) return false;
    value = static_cast<std::int32_t>(bits);
    if (length == 4 && bits > 0x7fffffffu) value = -static_cast<std::int32_t>(~bits) - 1;
    return true;
}

// The parameter bytes of the commands that only move or draw a rule,
// which the codes don't depend on; -1 for any other command.
int motionParameterBytes(int op) {
    if (op == kSetRule || op == kPutRule) return 8;
    if (op == kPush || op == kPop) return 0;
    if (op >= kRight1 && op < kRight1 + 4) return op - kRight1 + 1;
    if (op >= kDown1 && op < kDown1 + 4) return op - kDown1 + 1;
    for (int zero : {kW0, kX0, kY0, kZ0}) {
        if (op >= zero && op <= zero + 4) return op - zero;
    }
    return -1;
}

bool drawCharacter(DviReader& reader, std::int32_t code) {
    if (!reader.fontSelected) return fail(reader, "a character set with no font selected");
    reader.codes[reader.fontNames[reader.font]].insert(code);
    return true;
}

bool selectFont(DviReader& reader, std::int32_t font) {
    if (reader.fontNames.count(font) == 0) {
        return fail(reader, "font " + std::to_string(font) + " selected with no fnt_def");
    }
    reader.font = font;
    reader.fontSelected = true;
    return true;
}

// k[1-4] c[4] s[4] d[4] a[1] l[1] n[a+l]: only k and the name after the
// area matter, as the fonts are looked up by name.
bool defineFont(DviReader& reader, int numberLength) {
    std::int32_t font = 0;
    std::uint32_t areaLength = 0;
    std::uint32_t nameLength = 0;
    if (!readParameter(reader, numberLength, font) || !skip(reader, 12) ||
        !readUnsigned(reader, 1, areaLength) || !readUnsigned(reader, 1, nameLength) ||
        !skip(reader, areaLength)) {
        return false;
    }
    const std::size_t nameStart = reader.at;
    if (!skip(reader, nameLength)) return false;
    reader.fontNames[font] = reader.bytes.substr(nameStart, nameLength);
    return true;
}

bool skipSpecial(DviReader& reader, int lengthBytes) {
    std::uint32_t length = 0;
    if (!readUnsigned(reader, lengthBytes, length)) return false;
    // xxx4's k is a signed quantity; TeX never writes one of 2 GB.
    if (length > 0x7fffffffu) return fail(reader, "a special of absurd length");
    return skip(reader, length);
}

bool beginPage(DviReader& reader) {
    reader.inPage = true;
    reader.fontSelected = false;  // bop leaves the current font undefined
    return skip(reader, kBopParameterBytes);
}

bool outOfPlace(DviReader& reader, int op) {
    return fail(reader, "command " + std::to_string(op) + " out of place");
}

// The commands of the stretches between pages: bop, and nop and fnt_def,
// which may come on a page too.
bool readAnywhere(DviReader& reader, int op) {
    if (op == kNop) return true;
    if (op == kBop) return reader.inPage ? outOfPlace(reader, op) : beginPage(reader);
    return defineFont(reader, op - kFntDef1 + 1);
}

bool readOnPage(DviReader& reader, int op) {
    std::int32_t value = 0;
    if (op <= kLastSetChar) return drawCharacter(reader, op);
    if (op >= kSet1 && op < kSet1 + 4) {
        return readParameter(reader, op - kSet1 + 1, value) && drawCharacter(reader, value);
    }
    if (op >= kPut1 && op < kPut1 + 4) {
        return readParameter(reader, op - kPut1 + 1, value) && drawCharacter(reader, value);
    }
    if (op >= kFntNum0 && op <= kLastFntNum) return selectFont(reader, op - kFntNum0);
    if (op >= kFnt1 && op < kFnt1 + 4) {
        return readParameter(reader, op - kFnt1 + 1, value) && selectFont(reader, value);
    }
    if (op >= kXxx1 && op < kXxx1 + 4) return skipSpecial(reader, op - kXxx1 + 1);
    if (op == kEop) {
        reader.inPage = false;
        return true;
    }
    if (op == kPtexDir) return skip(reader, 1);
    const int parameterBytes = motionParameterBytes(op);
    if (parameterBytes < 0) return outOfPlace(reader, op);
    return skip(reader, static_cast<std::size_t>(parameterBytes));
}

bool isKnownCommand(const DviReader& reader, int op) {
    return op <= kPostPost || (op == kPtexDir && reader.ptex);
}

bool isAllowedAnywhere(int op) {
    return op == kNop || op == kBop || (op >= kFntDef1 && op < kFntDef1 + 4);
}

bool isPageCommand(int op) { return op < kPre || op == kPtexDir; }

// i[1] num[4] den[4] mag[4] k[1] x[k]
bool readPreamble(DviReader& reader) {
    std::uint32_t op = 0;
    std::uint32_t id = 0;
    std::uint32_t commentLength = 0;
    if (!readUnsigned(reader, 1, op)) return false;
    if (op != kPre) return fail(reader, "not a DVI file: no preamble");
    if (!readUnsigned(reader, 1, id)) return false;
    if (id != kDviId && id != kPtexId) {
        return fail(reader, "not a DVI file: format " + std::to_string(id));
    }
    reader.ptex = id == kPtexId;
    return skip(reader, 12) && readUnsigned(reader, 1, commentLength) &&
           skip(reader, commentLength);
}

}  // namespace

bool readDviCodes(const std::string& dvi, std::map<std::string, std::set<int>>& codesByFont,
                  std::string& problem) {
    codesByFont.clear();
    problem.clear();
    DviReader reader(dvi, codesByFont, problem);
    if (!readPreamble(reader)) return false;
    for (;;) {
        reader.command = reader.at;
        std::uint32_t byte = 0;
        if (!readUnsigned(reader, 1, byte)) return false;
        const int op = static_cast<int>(byte);
        if (!isKnownCommand(reader, op)) {
            return fail(reader, "unknown command " + std::to_string(op));
        }
        if (op == kPost && !reader.inPage) return true;
        bool read = false;
        if (isAllowedAnywhere(op)) {
            read = readAnywhere(reader, op);
        } else if (reader.inPage && isPageCommand(op)) {
            read = readOnPage(reader, op);
        } else {
            return outOfPlace(reader, op);
        }
        if (!read) return false;
    }
}
