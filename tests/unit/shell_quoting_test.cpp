#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/shell.h"

namespace {

TEST(CommandLineComposition, PlainValuesStandAsTyped) {
    EXPECT_EQ(
        composeCommandLine("ttf2pfb -eid %d %s -x\t-plane %d %s -f %s %s -o %s.ps",
                           {"3", "", "161", "", "SongPS", "c:/fonts/sim_sun-1.ttf", "gbsonga1"}),
        "ttf2pfb -eid 3  -x\t-plane 161  -f SongPS c:/fonts/sim_sun-1.ttf -o gbsonga1.ps");
}

TEST(CommandLineComposition, TemplateTextIsNotQuotedAndPercentPercentIsOnePercent) {
    EXPECT_EQ(composeCommandLine("t1asm -b %s.ps > %s.pfb 100%%", {"a b", "c"}),
              "t1asm -b 'a b'.ps > c.pfb 100%");
}

TEST(CommandLineComposition, ValuesSubstitutedOnceAndNotRescanned) {
    EXPECT_EQ(composeCommandLine("x %s %s", {"%s", "y"}), "x '%s' y");
}

TEST(ShellQuoting, SpecialCharactersGoInsideSingleQuotes) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain-_./,:+=@09Az", "plain-_./,:+=@09Az"},
        {"a b", "'a b'"},
        {"it's", "'it'\\''s'"},
        {"$(touch x)", "'$(touch x)'"},
        {"`id`;&|<>*?~#", "'`id`;&|<>*?~#'"},
        {"line\nbreak", "'line\nbreak'"},
        {"\"q\"", "'\"q\"'"},
        {"", ""},
    };
    for (const auto& [value, quoted] : cases) EXPECT_EQ(quoteCommandValue(value), quoted) << value;
}

// The words a tool is started with: the same split as the shell gives the
// quoted line.
TEST(ToolCommandWords, EachValueStaysInTheWordTheTemplatePutsItIn) {
    struct Case {
        const char* name;
        const char* commandTemplate;
        std::vector<std::string> values;
        std::vector<std::string> words;
        const char* outputFile;
    };
    const Case cases[] = {
        {"empty values vanish, glued text stays",
         "ttf2pfb -eid %d %s -x\t-plane %d %s -o %s.ps",
         {"3", "", "161", "", "a"},
         {"ttf2pfb", "-eid", "3", "-x", "-plane", "161", "-o", "a.ps"},
         ""},
        {"hostile values are one word each",
         "ftdump %s x%sy",
         {"a b\t'c'\n$(d);&|<>*", "\"> e\""},
         {"ftdump", "a b\t'c'\n$(d);&|<>*", "x\"> e\"y"},
         ""},
        {"the template's redirection names the output file",
         "t1asm -b %s.ps > %s.pfb",
         {"n m", "o p"},
         {"t1asm", "-b", "n m.ps"},
         "o p.pfb"},
        {"a redirection glued to its file", "t1asm x >%s.pfb", {"o"}, {"t1asm", "x"}, "o.pfb"},
        {"a value that is a lone >", "afm2tfm %s %s", {">", "f"}, {"afm2tfm", ">", "f"}, ""},
        {"an empty value before glued text", "t %s.ps", {""}, {"t", ".ps"}, ""},
        {"percent signs", "t 100%% %s%%", {"a"}, {"t", "100%", "a%"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCommand command = composeToolCommand(c.commandTemplate, c.values);
        EXPECT_EQ(command.words, c.words);
        EXPECT_EQ(command.outputFile, c.outputFile);
        EXPECT_EQ(command.line, composeCommandLine(c.commandTemplate, c.values));
    }
}

// Standard error goes where the template's "2>" sends it; values never
// redirect anything.
TEST(ToolCommandWords, StandardErrorRedirectionsOfTheTemplate) {
    struct Case {
        const char* name;
        const char* commandTemplate;
        std::vector<std::string> values;
        std::vector<std::string> words;
        const char* errorFile;
        bool errorToOutput;
    };
    const Case cases[] = {
        {"after standard output", "mktexlsr %s > log 2>&1", {"a b"}, {"mktexlsr", "a b"}, "", true},
        {"into a file, apart or glued",
         "k %s 2> e.txt 2>%s.txt",
         {"x", "f"},
         {"k", "x"},
         "f.txt",
         false},
        {"values that look like redirections",
         "k %s %s",
         {"2>&1", "2>x"},
         {"k", "2>&1", "2>x"},
         "",
         false},
        {"a 2 of a value before the template's >", "k %s>x", {"2"}, {"k", "2>x"}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ToolCommand command = composeToolCommand(c.commandTemplate, c.values);
        EXPECT_EQ(command.words, c.words);
        EXPECT_EQ(command.errorFile, c.errorFile);
        EXPECT_EQ(command.errorToOutput, c.errorToOutput);
        EXPECT_EQ(command.line, composeCommandLine(c.commandTemplate, c.values));
    }
}

}  // namespace
