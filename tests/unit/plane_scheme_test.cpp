#include "subfonts/plane_scheme.h"

#include <gtest/gtest.h>

namespace {

RunSettings settingsFor(bool compact, bool gbk, const char* prefix) {
    RunSettings s;
    s.compact = compact;
    s.gbk = gbk;
    s.namePrefix = prefix;
    s.faceKey = "song";
    return s;
}

TEST(PlaneScheme, CountsNumbersAndSuffixes) {
    struct Case {
        bool compact, gbk;
        int count, index, plane;
        const char* suffix;
    };
    const Case cases[] = {
        {false, false, 81, 1, 161, "a1"},  {false, false, 81, 9, 169, "a9"},
        {false, false, 81, 10, 176, "b0"}, {false, false, 81, 81, 247, "f7"},
        {false, true, 126, 1, 129, "81"},  {false, true, 126, 126, 254, "fe"},
        {true, false, 35, 7, 7, "07"},     {true, false, 35, 35, 35, "35"},
        {true, true, 94, 10, 10, "10"},    {true, true, 94, 94, 94, "94"},
    };
    FaceRecord face{"song", "songsl", "SongPS", 77};
    for (const Case& c : cases) {
        RunSettings s = settingsFor(c.compact, c.gbk, "gb");
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(planeCount(s), c.count);
        EXPECT_EQ(planeNumber(s, c.index), c.plane);
        SubfontNames n = subfontNames(s, face, planeNumber(s, c.index));
        EXPECT_EQ(n.planeNumber, c.plane);
        EXPECT_EQ(n.suffix, c.suffix);
    }
}

TEST(PlaneScheme, NamesJoinPrefixFaceAndSuffix) {
    FaceRecord face{"song", "songxl", "SongPS", 77};
    SubfontNames n = subfontNames(settingsFor(false, false, "gt"), face, 161);
    EXPECT_EQ(n.uprightName, "gtsonga1");
    EXPECT_EQ(n.slantedName, "gtsongxla1");
}

TEST(PlaneScheme, GbkThenTKeepsTheGbkPlanesUnderGt) {
    SubfontNames n = subfontNames(settingsFor(false, true, "gt"), {"song", "songsl", "P", 1}, 254);
    EXPECT_EQ(n.uprightName, "gtsongfe");
}

// The CJK package's UTF8 encoding names a block's subfont with two hex
// digits in the BMP and four above it (U+20BB7 lies in block 020b).
TEST(PlaneScheme, UnicodeBlocksAreNamedAsTheUtf8EncodingAsksForThem) {
    RunSettings s = settingsFor(false, false, "uni");
    s.unicode = true;
    FaceRecord face{"song", "songsl", "SongPS", 77};
    struct Case {
        int block;
        const char *upright, *slanted, *postScript;
    };
    const Case cases[] = {{0x00, "unisong00", "unisongsl00", "SongPSUni00"},
                          {0x4E, "unisong4e", "unisongsl4e", "SongPSUni4e"},
                          {0xFF, "unisongff", "unisongslff", "SongPSUniff"},
                          {0x20B, "unisong020b", "unisongsl020b", "SongPSUni020b"},
                          {0x10FF, "unisong10ff", "unisongsl10ff", "SongPSUni10ff"}};
    for (const Case& c : cases) {
        SubfontNames n = subfontNames(s, face, c.block);
        EXPECT_EQ(n.planeNumber, c.block);
        EXPECT_EQ(n.uprightName, c.upright);
        EXPECT_EQ(n.slantedName, c.slanted);
        EXPECT_EQ(n.postScriptName, c.postScript);
    }
    EXPECT_EQ(planeSchemeOf(s), PlaneScheme::unicode);
    EXPECT_TRUE(planeNumbers(s).empty());
    // The GB families of the same face keep their FontNames.
    EXPECT_EQ(subfontNames(settingsFor(true, true, "gbk"), face, 45).postScriptName, "SongPS45");
}

}  // namespace
