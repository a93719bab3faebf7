// hzplanes-install's reading of a DVI file for the bundle: the codes each
// font is drawn from, from files put together here byte by byte and from
// one that latex writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>

#include "install/dvi_codes.h"
#include "platform/file_tree.h"
#include "platform/shell.h"

namespace {

using Codes = std::map<std::string, std::set<int>>;

// Most significant byte first, as DVI stores its numbers: 300 in two bytes is 01 2c. A length of 0
// gives no bytes, which is how command() makes a lone command byte.
std::string bigEndian(std::uint32_t value, int length) {
    std::string bytes;
    for (int i = length - 1; i >= 0; --i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

// A command byte and its one parameter, of length bytes.
std::string command(int op, std::uint32_t parameter = 0, int length = 0) {
    return static_cast<char>(op) + bigEndian(parameter, length);
}

// The id is the format number: 2 for plain DVI, 3 for pTeX's. The last call isn't a command: it
// writes the comment's length, 4, and then its four letters packed into one number. The whole
// preamble is 19 bytes.
std::string preamble(int id = 2) {
    return command(247, id, 1) + bigEndian(25400000, 4) + bigEndian(473628672, 4) +
           bigEndian(1000, 4) + command(4, 0x54455354, 4);  // the comment "TEST"
}

// fnt_def1: checksum, size and design size, then the area and the name.
std::string fontDefinition(int number, const std::string& name, const std::string& area = "") {
    // The inner command() writes two length bytes, the area's and the name's, so both must stay
    // below 256. With no area, 16 bytes come before the name.
    return command(243, number, 1) + bigEndian(0x12345678, 4) + bigEndian(655360, 4) +
           bigEndian(655360, 4) + command(static_cast<int>(area.size()), name.size(), 1) + area +
           name;
}

// 139 (bop) carries 44 bytes: ten counts and the pointer to the previous page, four bytes each.
// They are filled with 1, itself a command that sets character 1, so a reader that skipped too few
// would meet a character with no font selected.
std::string page(const std::string& body) {
    return command(139) + std::string(44, '\x01') + body + command(140);
}

// Reading stops at post: what follows it is not looked at.
std::string postamble() { return command(248) + std::string(28, '\0') + command(249); }

// The width of the length field picks the command: one byte gives 239 (xxx1), four give 242
// (xxx4).
std::string special(const std::string& text, int lengthBytes = 1) {
    return command(238 + lengthBytes, text.size(), lengthBytes) + text;
}

// Every command that moves or draws a rule, with its parameters.
std::string motions() {
    // The two rules, 132 and 137, take two four-byte numbers each. The parameters here are all 0
    // or 1, which are also the commands for characters 0 and 1: as a font is selected where this
    // is used, a parameter of the wrong length would add a stray code to that font's set.
    std::string bytes = command(132, 0, 4) + bigEndian(0, 4) + command(137, 0, 4) + bigEndian(0, 4);
    bytes += command(141);
    // right and down have no form without a parameter: 143 takes one byte, 146 four.
    for (int first : {143, 157}) {
        for (int length = 1; length <= 4; ++length) bytes += command(first + length - 1, 1, length);
    }
    // w, x, y and z start with a form that has no parameter: 147 stands alone, 148 takes one byte,
    // 151 four.
    for (int zero : {147, 152, 161, 166}) {
        for (int length = 0; length <= 4; ++length) bytes += command(zero + length, 1, length);
    }
    return bytes + command(142);
}

TEST(InstallDviCodes, CodesAreCollectedPerFontName) {
    struct Case {
        const char* what;
        std::string dvi;
        Codes codes;
    };
    // Fonts 0 to 63 are selected by the single byte 171 plus the number, so 171 and 172 pick these
    // two, and 176 picks font 5 in the second case.
    const std::string twoFonts = fontDefinition(0, "cmr10") + fontDefinition(1, "gbksong01");
    const Case cases[] = {
        {"two fonts on a page, selected by fnt_num and fnt1",
         preamble() +
             page(twoFonts + command(171) + "AB" + command(235, 1, 1) + "\x07" + command(171) +
                  "A") +
             postamble(),
         {{"cmr10", {'A', 'B'}}, {"gbksong01", {7}}}},
        {"set1 and put1 of codes from 128 up, set2 above 255, and put2",
         preamble() +
             page(fontDefinition(5, "gbksong01") + command(176) + command(128, 200, 1) +
                  command(133, 255, 1) + command(129, 300, 2) + command(134, 128, 2)) +
             postamble(),
         {{"gbksong01", {128, 200, 255, 300}}}},
        {"specials, motions and rules between the characters; nop and fnt_def between pages",
         preamble() + command(138) + fontDefinition(3, "cmr10") +
             page(special("color push") + command(174) + "a" + motions() + "b" +
                  special("ps: 1 0 0 setrgbcolor", 4)) +
             command(138) + page(command(174) + "c") + postamble(),
         {{"cmr10", {'a', 'b', 'c'}}}},
        {"the area is not part of the name; two sizes of a font share its codes",
         preamble() +
             page(fontDefinition(0, "cmr10", "/fonts/") + fontDefinition(1, "cmr10") +
                  command(171) + "x" + command(172) + "y") +
             postamble(),
         {{"cmr10", {'x', 'y'}}}},
        {"a defined font that nothing is drawn from has no entry",
         preamble() + page(twoFonts + command(172) + command(171) + "z") + postamble(),
         {{"cmr10", {'z'}}}},
        {"pTeX's format, with its change of direction",
         preamble(3) + page(fontDefinition(0, "jis") + command(255, 1, 1) + command(171) + "j") +
             postamble(),
         {{"jis", {'j'}}}},
        {"a document of no pages", preamble() + postamble(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both results start with leftovers, so a case passes only if the reader drops the old
        // codes and empties the problem when it succeeds.
        Codes codes = {{"stale", {1}}};
        std::string problem = "stale";
        EXPECT_TRUE(readDviCodes(c.dvi, codes, problem)) << problem;
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(problem, "");
    }
}

// The byte reported is where the refused command starts, not where the data ran out. Each case
// therefore keeps the well-formed bytes apart from the fault, and the length of the first part is
// the expected position.
TEST(InstallDviCodes, AFaultyFileIsRefusedWithWhereItWent) {
    struct Case {
        std::string before;  // read well
        std::string fault;   // the command refused, at the byte after before
        std::string problem;
    };
    // An open page with no font selected, 64 bytes long: the preamble's 19, the bop and its 44.
    const std::string start = preamble() + command(139) + std::string(44, '\0');
    // The same page with font 0 defined and selected, 86 bytes long, so a command cut off right
    // after it is reported at byte 86.
    const std::string withFont = start + fontDefinition(0, "cmr10") + command(171);
    // Some cases turn on state, not on the bytes: a new page forgets the selected font, and 255 is
    // unknown in format 2 though format 3 accepts it. Four-byte font numbers are signed, so
    // ffffffff is font -1. The case with an empty fault ends after a page with no postamble.
    const Case cases[] = {
        {"", "%!PS", "not a DVI file: no preamble"},
        {"", command(247, 7, 1), "not a DVI file: format 7"},
        {"", preamble().substr(0, 9), "cut off"},
        {withFont, command(128), "cut off"},
        {withFont, command(144, 0, 1), "cut off"},
        {withFont, special("abc").substr(0, 3), "cut off"},
        {withFont, fontDefinition(1, "cmr12").substr(0, 20), "cut off"},
        {withFont + "A" + command(140), "", "cut off"},
        {withFont, command(250), "unknown command 250"},
        {withFont, command(255, 0, 1), "unknown command 255"},
        {start, "A", "a character set with no font selected"},
        {withFont + command(140) + command(139) + std::string(44, '\0'), command(133, 65, 1),
         "a character set with no font selected"},
        {start, command(172), "font 1 selected with no fnt_def"},
        {start, command(238, 0xffffffffu, 4), "font -1 selected with no fnt_def"},
        {withFont, command(242, 0x80000000u, 4), "a special of absurd length"},
        {preamble(), "A", "command 65 out of place"},
        {preamble(), command(140), "command 140 out of place"},
        {start, command(139), "command 139 out of place"},
        {start, command(248), "command 248 out of place"},
        {start, command(247), "command 247 out of place"},
        {preamble(), command(249), "command 249 out of place"},
    };
    for (const Case& c : cases) {
        const std::string expected = c.problem + " at byte " + std::to_string(c.before.size());
        SCOPED_TRACE(expected);
        Codes codes;
        std::string problem;
        EXPECT_FALSE(readDviCodes(c.before + c.fault, codes, problem));
        EXPECT_EQ(problem, expected);
    }
}

// A fresh folder for one test, removed afterwards.
struct Scratch {
    // The folder is made with the object and removed by its destructor, so it also goes when an
    // ASSERT leaves the test early.
    std::string path = makeUniqueFolder("", "dvi-codes-test.");
    ~Scratch() { std::filesystem::remove_all(path); }
};

TEST(InstallDviCodes, ADocumentLatexTypesetGivesItsCharactersAndPageNumber) {
    if (findProgram("latex").empty()) GTEST_SKIP() << "no latex";
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    // The stream is a temporary: it closes at the end of this statement, so the whole text is on
    // disk before latex reads it.
    std::ofstream(scratch.path + "/paper.tex")
        << "\\documentclass{article}\\begin{document}"
           "Ab\\special{color push Black}\\char'377 \\emph{z}\\end{document}\n";
    // The arguments fill the %s places in order. batchmode keeps latex from stopping to ask for
    // input.
    const ToolCommand latex = composeToolCommand(
        "latex -interaction=batchmode -output-directory=%s %s > %s",
        {scratch.path, scratch.path + "/paper.tex", scratch.path + "/latex.out"});
    ASSERT_EQ(runShellCommand(latex), 0);
    std::ifstream in(scratch.path + "/paper.dvi", std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    const std::string dvi((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Codes codes;
    std::string problem;
    ASSERT_TRUE(readDviCodes(dvi, codes, problem)) << problem;
    // cmr10 has no character 255, which TeX leaves out; the page number is
    // the 1.
    EXPECT_EQ(codes, (Codes{{"cmr10", {'1', 'A', 'b'}}, {"cmti10", {'z'}}}));
}

}  // namespace
