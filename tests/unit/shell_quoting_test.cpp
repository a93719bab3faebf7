#include <gtest/gtest.h>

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

}  // namespace
