// Fonts made to hurt the converters: type1afm must end every one of them
// with one line and a status, in bounded time; ttf2pfb must not write a
// charstring that no Type 1 interpreter takes. The fonts are written here,
// byte by byte, or by a FontForge script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "outline_compare.h"
#include "support.h"

namespace {

// Charstring bytes for the few operators and numbers these fonts need.
std::string number(int value) {
    if (value >= -107 && value <= 107) return std::string(1, static_cast<char>(value + 139));
    std::string out(1, static_cast<char>(255));
    auto u = static_cast<std::uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(u >> shift & 0xFF);
    return out;
}
const std::string kHsbw = "\x0d", kEndchar = "\x0e", kCallsubr = "\x0a", kReturn = "\x0b",
                  kDiv = "\x0c\x0c", kRlineto = "\x05";

std::string glyphCalling(int subr) {
    return number(0) + number(500) + kHsbw + number(subr) + kCallsubr + kEndchar;
}
const std::string kPlainGlyph =
    number(0) + number(500) + kHsbw + number(100) + number(100) + kRlineto + kEndchar;

struct Type1Parts {
    std::vector<std::string> subrs;
    std::string glyph = kPlainGlyph;  // glyph A, at code 65
    std::string privateExtra;         // entries before Subrs
    std::string encodingExtra;        // more "dup N /name put"
    // Instead of CharStrings and all after them: where the decrypted text
    // ends, the zeros and cleartomark left out.
    std::string privateTail;
    bool binaryEexec = false;  // the encrypted part as bytes, as in .t1 files
};

std::string hexOf(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        auto c = static_cast<unsigned char>(bytes[i]);
        out += digits[c >> 4];
        out += digits[c & 15];
        if (i % 32 == 31) out += '\n';
    }
    return out + "\n";
}

std::string eexecEncrypted(const std::string& plain) {
    std::uint16_t r = 55665;
    std::string out;
    for (char p : std::string(4, '\0') + plain) {
        auto c = static_cast<unsigned char>(static_cast<unsigned char>(p) ^ (r >> 8));
        r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
        out += static_cast<char>(c);
    }
    return out;
}

// A PFA font whose charstrings are unencrypted (lenIV -1), as the format
// allows, so that tests can write them as they want them run.
std::string type1Font(const Type1Parts& parts) {
    std::string clear =
        "%!PS-AdobeFont-1.0: Hostile 001\n11 dict begin\n"
        "/FontInfo 2 dict dup begin /FullName (Hostile) readonly def end readonly def\n"
        "/FontName /Hostile def\n"
        "/Encoding 256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put\n" +
        parts.encodingExtra +
        "readonly def\n/PaintType 0 def /FontType 1 def\n/FontMatrix [0.001 0 0 0.001 0 0] "
        "readonly def\n"
        "/FontBBox {0 0 500 500} readonly def\ncurrentdict end\ncurrentfile eexec\n";
    std::string priv =
        "dup /Private 8 dict dup begin\n/RD {string currentfile exch readstring pop} executeonly "
        "def\n"
        "/ND {noaccess def} executeonly def\n/NP {noaccess put} executeonly def\n/lenIV -1 def\n" +
        parts.privateExtra + "/Subrs " + std::to_string(parts.subrs.size()) + " array\n";
    for (size_t i = 0; i < parts.subrs.size(); ++i)
        priv += "dup " + std::to_string(i) + " " + std::to_string(parts.subrs[i].size()) + " RD " +
                parts.subrs[i] + " NP\n";
    std::string zeros;
    for (int i = 0; i < 8; ++i) zeros += std::string(64, '0') + "\n";
    if (!parts.privateTail.empty())
        return clear + hexOf(eexecEncrypted(priv + "ND\n" + parts.privateTail));
    std::string notdef = number(0) + number(500) + kHsbw + kEndchar;
    priv += "ND\n2 index /CharStrings 2 dict dup begin\n/.notdef " + std::to_string(notdef.size()) +
            " RD " + notdef + " ND\n/A " + std::to_string(parts.glyph.size()) + " RD " +
            parts.glyph +
            " ND\nend\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\n"
            "mark currentfile closefile\n";
    std::string encrypted = eexecEncrypted(priv);
    return clear + (parts.binaryEexec ? encrypted : hexOf(encrypted)) + zeros + "cleartomark\n";
}

// Subrs 0 to levels-1 each call the next one fanOut times; the last one
// returns at once.
std::vector<std::string> fanningSubrs(int levels, int fanOut) {
    std::vector<std::string> subrs;
    for (int level = 0; level < levels; ++level) {
        std::string body;
        for (int i = 0; i < fanOut; ++i) body += number(level + 1) + kCallsubr;
        subrs.push_back(body + kReturn);
    }
    subrs.push_back(kReturn);
    return subrs;
}

// What type1afm says about a file: status and standard error. A guard
// stops a type1afm that hangs, which counts as a failure like any other.
CommandResult type1afmOn(const std::string& path) {
    return runCommand("timeout 120 " + shellQuoted(type1afmPath()) + " " + shellQuoted(path));
}

void expectOneLineRefusal(const CommandResult& result, const std::string& path,
                          const std::string& reason) {
    EXPECT_EQ(result.status, 1) << result.errors;  // not 124 (hung) nor an abort's signal
    EXPECT_EQ(result.errors, "type1afm: " + path + ": " + reason + "\n");
}

// With the encrypted part in hex and as bytes (both forms are in use).
TEST(HostileType1Fonts, TheFixtureItselfIsAFontBothReadersMeasure) {
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary" : "hex");
        ScratchDir dir;
        const std::string path = dir.path + "/plain.pfa";
        Type1Parts parts;
        parts.subrs = fanningSubrs(2, 2);
        parts.glyph = number(0) + number(500) + kHsbw + number(0) + kCallsubr + number(100) +
                      number(100) + kRlineto + kEndchar;
        parts.binaryEexec = binary;
        std::ofstream(path, std::ios::binary) << type1Font(parts);
        CommandResult result = type1afmOn(path);
        ASSERT_EQ(result.status, 0) << result.errors;
        std::string afm = readFile(dir.path + "/plain.afm");
        EXPECT_NE(afm.find("C 65 ; WX 500 ; N A ; B 0 0 100 100 ;"), std::string::npos) << afm;
        OpenFace face(path);
        EXPECT_EQ(face.error, 0);
    }
}

struct RefusedCase {
    const char* label;
    Type1Parts parts;
    const char* reason;
};

TEST(HostileType1Fonts, AreRefusedWithOneLineAndStatusOne) {
    Type1Parts fanOut;  // 16 calls a level, 9 levels: 16^9 calls
    fanOut.subrs = fanningSubrs(9, 16);
    fanOut.glyph = glyphCalling(0);
    Type1Parts tooDeep;  // eleven levels, one call each
    tooDeep.subrs = fanningSubrs(11, 1);
    tooDeep.glyph = glyphCalling(0);
    Type1Parts brokenThenFanOut;  // past 24 operands, on which FreeType goes on
    brokenThenFanOut.subrs = fanningSubrs(9, 16);
    brokenThenFanOut.glyph = number(0) + number(500) + kHsbw;
    for (int i = 0; i < 25; ++i) brokenThenFanOut.glyph += number(1);
    brokenThenFanOut.glyph += number(0) + kCallsubr + kEndchar;
    const RefusedCase cases[] = {
        {"Subrs fanning out", fanOut,
         "glyph A: charstring too costly to run (Subrs calling each other too often)"},
        {"Subrs nested too deep", tooDeep, "glyph A: Subrs nested deeper than 10 levels"},
        {"fan-out behind a broken charstring", brokenThenFanOut, "glyph A: broken charstring"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        const std::string path = dir.path + "/hostile.pfa";
        std::ofstream(path) << type1Font(c.parts);
        expectOneLineRefusal(type1afmOn(path), path, c.reason);
        EXPECT_EQ(filesIn(dir.path), std::vector<std::string>{"hostile.pfa"});
    }
}

// Counts and values no size or integer holds: a count of 2^64 - 4096
// wrapped the scanner's position, which then walked back for ever, or,
// with the count at the end of the text, reached past it (an abort); the
// reals were conversions out of range (caught by the sanitizer build).
// Each must now be measured or refused, in one line.
TEST(HostileType1Fonts, CountsAndRealsOutOfRangeEndCleanly) {
    struct Case {
        const char* label;
        Type1Parts parts;
    };
    const std::string hugeCount = "18446744073709547520";
    const std::string padding = "% " + std::string(5000, 'x') + "\n";
    Case cases[7];
    cases[4] = {"count 2^64 - 4096 of a Subr", {}};
    cases[4].parts.privateExtra = padding + "dup 0 " + hugeCount + " RD x NP\n";
    cases[5] = {"count 2^64 - 4096 at the end of the text", {}};
    cases[5].parts.privateExtra = padding;
    cases[5].parts.privateTail = "2 index /CharStrings 1 dict dup begin\n/A " + hugeCount + " RD";
    cases[6] = {"count past the end", {}};
    cases[6].parts.privateTail = "2 index /CharStrings 1 dict dup begin\n/A 1000000 RD x";
    cases[0] = {"encoding code 1e300", {}};
    cases[0].parts.encodingExtra = "dup 1e300 /A put\n";
    cases[1] = {"lenIV 1e300", {}};
    cases[1].parts.privateExtra = "/lenIV 1e300 def\n";
    cases[2] = {"Subr index by div", {}};  // 2^31 / (1 / 2^30)
    cases[2].parts.subrs = {kReturn};
    cases[2].parts.glyph = number(0) + number(500) + kHsbw + number(2147483647) + number(1) +
                           number(1073741824) + kDiv + kDiv + kCallsubr + kEndchar;
    cases[3] = {"width by div", {}};
    cases[3].parts.glyph = number(0) + number(2147483647) + number(1) + number(2147483647) + kDiv +
                           kDiv + kHsbw + kEndchar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        const std::string path = dir.path + "/reals.pfa";
        std::ofstream(path) << type1Font(c.parts);
        CommandResult result = type1afmOn(path);
        if (result.status == 0 && result.errors.empty()) continue;
        EXPECT_EQ(result.status, 1) << result.errors;
        EXPECT_EQ(result.errors.rfind("type1afm: " + path + ": ", 0), 0u) << result.errors;
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1) << result.errors;
    }
}

// A device or a pipe can hand out bytes without end; a huge file is no
// plane's font either.
TEST(HostileType1Fonts, OnlyRegularFilesOfSaneSizeAreRead) {
    ScratchDir dir;
    expectOneLineRefusal(type1afmOn("/dev/zero"), "/dev/zero", "not a regular file");
    const std::string fifo = dir.path + "/fifo.pfb";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    expectOneLineRefusal(type1afmOn(fifo), fifo, "not a regular file");
    const std::string huge = dir.path + "/huge.pfb";
    std::ofstream(huge) << "%!";
    std::filesystem::resize_file(huge, (std::uintmax_t{64} << 20) + 1);
    expectOneLineRefusal(type1afmOn(huge), huge, "larger than 64 MiB");
    std::filesystem::resize_file(huge, std::uintmax_t{64} << 20);
    CommandResult atLimit = type1afmOn(huge);
    EXPECT_EQ(atLimit.errors.find("larger than"), std::string::npos) << atLimit.errors;
}

// A TrueType glyph of 12,000 far-apart points would make a charstring of
// about 130 KB: ttf2pfb leaves it out, names it, and keeps the rest.
TEST(HostileTrueTypeFonts, GlyphOverTheCharstringLimitIsLeftOut) {
    if (!programOnPath("fontforge")) GTEST_SKIP() << "fontforge is not installed";
    ScratchDir dir;
    const std::string font = dir.path + "/huge-glyph.ttf";
    CommandResult made =
        runCommand("fontforge -quiet -lang=py -script " +
                   shellQuoted(std::string(CONVERTER_TEST_SCRIPT_DIR) + "/make_hostile_fonts.py") +
                   " " + shellQuoted(font));
    ASSERT_TRUE(fileExists(font)) << made.errors;
    PlaneRequest request;
    request.font = font;
    request.gbk = true;
    request.compact = true;
    request.plane = 1;  // 8140: U+4E02, the huge glyph; 8141: U+4E04, a triangle
    CommandResult run = runCommand(ttf2pfbCommand(request, dir.path + "/plane.ps"));
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_NE(run.errors.find("ttf2pfb: " + font +
                              ": glyph 3 of slot 0 left empty (its charstring would pass the "
                              "65535 bytes Type 1 interpreters take)\n"),
              std::string::npos)
        << run.errors;
    std::string program = readFile(dir.path + "/plane.ps");
    EXPECT_EQ(program.find("/uni4E02"), std::string::npos);
    EXPECT_NE(program.find("/uni4E04"), std::string::npos);
    EXPECT_LT(program.size(), 10000u);
}

}  // namespace
