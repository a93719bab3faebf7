#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <climits>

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

// The refused forms are the run tests' (Usage).
TEST(CommandLine, PlanesAtOnceComeInTheNextArgumentOrJoined) {
    struct Case {
        std::vector<std::string> words;
        int planesAtOnce;
    };
    for (const Case& c : {Case{{"a"}, 0}, Case{{"-j", "4", "a"}, 4}, Case{{"a", "-j12"}, 12},
                          Case{{"-j", "007", "a"}, 7}, Case{{"-j", "2", "a", "-j3"}, 3},
                          Case{{"-j", "99999999999", "a"}, INT_MAX},
                          Case{{"-c", "-v", "-f", "-t", "-j", "2", "a"}, 2}}) {
        auto s = parse(c.words);
        ASSERT_TRUE(s) << ::testing::PrintToString(c.words);
        EXPECT_EQ(s->planesAtOnce, c.planesAtOnce);
        EXPECT_EQ(s->fontPath, "a");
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
