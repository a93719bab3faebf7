#include "cli/command_line.h"

#include <gtest/gtest.h>

namespace {

std::optional<RunSettings> parse(std::vector<std::string> words) {
    words.insert(words.begin(), "hzplanes");
    return parseCommandLine(words);
}

TEST(CommandLine, ArgumentCountOutsideOneToFiveIsTheUsageOutcome) {
    EXPECT_FALSE(parse({}));
    EXPECT_FALSE(parse({"-c", "-v", "-f", "-t", "-gbk", "a.ttf"}));
    EXPECT_TRUE(parse({"-c", "-v", "-f", "-t", "a.ttf"}));
}

TEST(CommandLine, ThirdPositionalIsTheUsageOutcomeEvenBeforeLaterOptions) {
    EXPECT_FALSE(parse({"a.ttf", "song", "extra", "-v"}));
}

TEST(CommandLine, OptionsAnywhereSetTheirFields) {
    auto s = parse({"-v", "a.ttf", "-c", "song", "-f"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fontPath, "a.ttf");
    EXPECT_EQ(s->faceKey, "song");
    EXPECT_TRUE(s->verbose);
    EXPECT_TRUE(s->compact);
    EXPECT_TRUE(s->configOnly);
    EXPECT_FALSE(s->gbk);
    EXPECT_EQ(s->namePrefix, "gb");
}

TEST(CommandLine, LastOfGbkAndTDecidesThePrefixOnly) {
    struct Case {
        std::vector<std::string> words;
        const char* prefix;
        bool gbk;
    };
    for (const Case& c :
         {Case{{"-gbk", "-t", "a"}, "gt", true}, Case{{"-t", "-gbk", "a"}, "gbk", true},
          Case{{"-t", "a"}, "gt", false}, Case{{"-gbk", "a"}, "gbk", true}}) {
        auto s = parse(c.words);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->namePrefix, c.prefix);
        EXPECT_EQ(s->gbk, c.gbk);
    }
}

TEST(CommandLine, LookalikeOptionsArePositional) {
    auto s = parse({"-C", "-gbk2"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fontPath, "-C");
    EXPECT_EQ(s->faceKey, "-gbk2");
    EXPECT_FALSE(s->compact);
}

TEST(CommandLine, EmptyFirstPositionalLeavesTheFontPathOpen) {
    auto s = parse({"", "a.ttf", "song"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fontPath, "a.ttf");
    EXPECT_EQ(s->faceKey, "song");
}

TEST(CommandLine, LoneOptionLeavesBothPositionalsEmpty) {
    auto s = parse({"-v"});
    ASSERT_TRUE(s);
    EXPECT_EQ(s->fontPath, "");
    EXPECT_EQ(s->faceKey, "");
}

}  // namespace
