// ttf2pfb's and type1afm's command lines: what hzplanes passes works in any
// order, and every bad call fails with one line and leaves no file behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace {

// A font that converts quickly; the test font when FontForge made it.
std::string anyFont() {
    // An empty result means that neither font is available, and each caller skips its test on it.
    std::string font = testFontPath("quad.ttf");
    return font.empty() ? gbsn00lpPath() : font;
}

// Counts overlapping matches too, because each search starts one character after the last hit:
// "aaa" holds "aa" twice.
int countOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// One run of the tool and what its font must carry. The suffix is the lead byte in hexadecimal for
// a full plane (161 gives "a1") and the plane number in two decimal digits for a compact one (7
// gives "07").
struct NamingCase {
    bool gbk, compact;
    int plane;
    // The expected UniqueID is this base plus the plane: 77 + 161 = 238. It is written only from 0
    // to 16777215, so -177 + 176 = -1 and 16777215 - 93 + 94 = 16777216 both give a font without
    // one.
    long long uid;
    const char* suffix;
    long long uniqueId;  // -1: none may be written
};

TEST(Ttf2pfbCommandLine, NamesAndNumbersThePlaneFromHzplanesCommand) {
    std::string font = anyFont();
    if (font.empty()) GTEST_SKIP() << "no test font";
    const NamingCase cases[] = {
        {false, false, 161, 77, "a1", 238},
        {true, false, 254, 77, "fe", 331},
        {false, true, 7, 77, "07", 84},
        {true, true, 94, 16777215 - 94, "94", 16777215},
        {true, true, 94, 16777215 - 93, "94", -1},
        {false, false, 176, -176, "b0", 0},
        {false, false, 176, -177, "b0", -1},
    };
    // Every case gets its own folder, so that the file list checked at the end holds the output of
    // this run alone.
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(std::string("suffix ") + c.suffix + ", uid " + std::to_string(c.uid));
        ScratchDir dir;
        // Brace initialization refuses to narrow a long long that is not a constant, hence the
        // cast; all the bases in the table fit an int.
        PlaneRequest request{font, 1, c.gbk, c.compact, c.plane, "SongPS", static_cast<int>(c.uid)};
        CommandResult result = runCommand(ttf2pfbCommand(request, dir.path + "/out.ps"));
        ASSERT_EQ(result.status, 0) << result.errors;
        EXPECT_EQ(result.output + result.errors, "");
        std::string ps = readFile(dir.path + "/out.ps");
        EXPECT_EQ(countOf(ps, "/FontName /SongPS" + std::string(c.suffix) + " def"), 1);
        if (c.uniqueId < 0) {
            EXPECT_EQ(countOf(ps, "/UniqueID"), 0);
        } else {
            // The closing " def" keeps a longer number from matching: without it, 84 would also be
            // found in 840.
            EXPECT_EQ(countOf(ps, "/UniqueID " + std::to_string(c.uniqueId) + " def"),
                      2);  // font and Private
        }
        // Only out.ps is named on the command line; out.enc must appear beside it under the same
        // stem. The names are sorted because vectors compare in order.
        std::vector<std::string> files = filesIn(dir.path);
        std::sort(files.begin(), files.end());
        EXPECT_EQ(files, (std::vector<std::string>{"out.enc", "out.ps"}));
    }
}

TEST(Ttf2pfbCommandLine, AcceptsTheOptionsInAnyOrder) {
    std::string font = anyFont();
    if (font.empty()) GTEST_SKIP() << "no test font";
    // Both runs use the same file names in separate folders. The second one changes into its
    // folder and gives -o a bare name, so an output path without a folder is tried as well.
    ScratchDir first, second;
    std::string tool = shellQuoted(ttf2pfbPath());
    ASSERT_EQ(runCommand(tool + " -a -pid 3 -eid 1 -gbk -force UGBK -plane 1 -c -uid 9 -f T " +
                         shellQuoted(font) + " -o " + first.path + "/p.ps")
                  .status,
              0);
    ASSERT_EQ(runCommand("cd " + second.path + " && " + tool + " -o p.ps " + shellQuoted(font) +
                         " -f T -uid 9 -c -plane 1 -force UGBK -gbk -eid 1 -pid 3 -a")
                  .status,
              0);
    // The two runs name different output paths, so equal contents also show that the folder given
    // to -o leaves no trace in either file.
    EXPECT_EQ(readFile(first.path + "/p.ps"), readFile(second.path + "/p.ps"));
    EXPECT_EQ(readFile(first.path + "/p.enc"), readFile(second.path + "/p.enc"));
}

struct BadCall {
    const char* label;
    const char* arguments;  // FONT, TEXT and OUT stand for paths
    // A piece of text that the error message must contain, usually the option or the file at
    // fault.
    const char* named;      // what the message must name
};

// Replaces each mark with a quoted path, so "TEXT -o OUT" turns into the paths of notes.txt and
// o.ps in dir. Each search starts again at the beginning, so no path may contain one of the marks,
// and new arguments must not use these capital words for anything else.
std::string expand(std::string text, const std::string& font, const std::string& dir) {
    const std::pair<std::string, std::string> marks[] = {{"FONT", shellQuoted(font)},
                                                         {"TEXT", shellQuoted(dir + "/notes.txt")},
                                                         {"OUT", shellQuoted(dir + "/o.ps")}};
    for (const auto& mark : marks)
        for (size_t at; (at = text.find(mark.first)) != std::string::npos;)
            text.replace(at, mark.first.size(), mark.second);
    return text;
}

// The caller must have put notes.txt, and nothing else that is still there, into dir before this
// check.
void expectCleanFailure(const CommandResult& result, const std::string& named,
                        const std::string& dir) {
    EXPECT_NE(result.status, 0);
    // One newline in all, standing at the very end, means exactly one complete line.
    EXPECT_EQ(countOf(result.errors, "\n"), 1) << result.errors;
    EXPECT_EQ(result.errors.back(), '\n');
    EXPECT_NE(result.errors.find(named), std::string::npos) << result.errors;
    // Neither the requested output nor a partial file beside it may remain.
    EXPECT_EQ(filesIn(dir), std::vector<std::string>{"notes.txt"});
}

TEST(Ttf2pfbCommandLine, FailsCleanlyOnEveryBadCall) {
    std::string font = anyFont();
    if (font.empty()) GTEST_SKIP() << "no test font";
    // Several values lie just past a limit. Compact GBK plane 94 works in the naming test, so 95
    // is the first one refused. Blocks hold 256 code points, so block 4352 would start at 4352 *
    // 256 = 0x110000, one past U+10FFFF.
    const BadCall cases[] = {
        {"missing font", "-a -eid 1 -plane 1 -c -f T /no/such/font.ttf -o OUT",
         "/no/such/font.ttf"},
        {"not a font", "-a -eid 1 -plane 1 -c -f T TEXT -o OUT", "notes.txt"},
        {"no such cmap", "-a -pid 3 -eid 3 -plane 1 -c -f T FONT -o OUT", "platform 3, encoding 3"},
        {"other code space", "-a -plane 1 -c -force UGB -f T FONT -o OUT", "-force UGB"},
        {"compact GBK plane 95", "-a -gbk -c -plane 95 -f T FONT -o OUT", "-plane 95"},
        {"compact GB plane 36", "-a -c -plane 36 -f T FONT -o OUT", "-plane 36"},
        {"GBK lead byte 0x80", "-a -gbk -plane 128 -f T FONT -o OUT", "-plane 128"},
        {"GB lead byte 0xA0", "-a -plane 160 -f T FONT -o OUT", "-plane 160"},
        {"block past U+10FFFF", "-a -force Unicode -plane 4352 -f T FONT -o OUT", "-plane 4352"},
        {"negative block", "-a -force Unicode -plane -1 -f T FONT -o OUT", "-plane"},
        {"Unicode in lower case", "-a -force unicode -plane 78 -f T FONT -o OUT", "-force unicode"},
        {"compact Unicode blocks", "-a -force Unicode -c -plane 78 -f T FONT -o OUT", "-c"},
        {"listing without a font", "-list-blocks -pid 3 -eid 1", "font"},
        {"face past a collection's count",
         "-a -force Unicode -plane 78 -face 65536 -f T FONT -o OUT", "-face"},
        {"face of a single font", "-a -force Unicode -plane 78 -face 1 -f T FONT -o OUT",
         "cannot open face 1"},
        {"unknown option", "-a -plane 161 -x -f T FONT -o OUT", "-x"},
        {"bad number", "-a -plane 161 -uid abc -f T FONT -o OUT", "-uid"},
        {"no -o", "-a -plane 161 -f T FONT", "-o"},
        {"no -f", "-a -plane 161 FONT -o OUT", "-f"},
        {"no font", "-a -plane 161 -f T -o OUT", "font"},
        {"two fonts", "-a -plane 161 -f T FONT TEXT -o OUT", "notes.txt"},
        {"unusable name", "-a -plane 161 -f a/b FONT -o OUT", "-f a/b"},
        {"value missing", "-a -plane 161 -f T FONT -o", "-o"},
    };
    for (const BadCall& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir;
        // This file has two uses: it is the input that is not a font, and it is the one entry that
        // may be left in the folder afterwards.
        runCommand("echo not a font > " + shellQuoted(dir.path + "/notes.txt"));
        CommandResult result =
            runCommand(shellQuoted(ttf2pfbPath()) + " " + expand(c.arguments, font, dir.path));
        expectCleanFailure(result, c.named, dir.path);
    }
}

TEST(Type1afmCommandLine, FailsCleanlyWithoutAType1Font) {
    std::string font = anyFont();
    if (font.empty()) GTEST_SKIP() << "no test font";
    ScratchDir dir;
    runCommand("echo not a font > " + shellQuoted(dir.path + "/notes.txt"));
    std::string tool = shellQuoted(type1afmPath());
    expectCleanFailure(runCommand(tool + " " + shellQuoted(dir.path + "/none.pfb")), "none.pfb",
                       dir.path);
    // The copy has to be gone before the folder is checked, as only notes.txt is accepted there.
    // The result is therefore kept first and judged after the removal; an AFM file left behind
    // would still be noticed.
    runCommand("cp " + shellQuoted(font) + " " + shellQuoted(dir.path + "/truetype.pfb"));
    CommandResult notType1 = runCommand(tool + " " + shellQuoted(dir.path + "/truetype.pfb"));
    runCommand("rm " + shellQuoted(dir.path + "/truetype.pfb"));
    expectCleanFailure(notType1, "truetype.pfb", dir.path);
    // A directory reports a size of its own, which a read must not trust.
    runCommand("mkdir " + shellQuoted(dir.path + "/folder.pfb"));
    // As with the copied font, the input is removed between the run and the check.
    CommandResult folder = runCommand(tool + " " + shellQuoted(dir.path + "/folder.pfb"));
    runCommand("rmdir " + shellQuoted(dir.path + "/folder.pfb"));
    expectCleanFailure(folder, "folder.pfb", dir.path);
}

}  // namespace
