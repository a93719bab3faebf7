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
        SubfontNames n = subfontNames(s, face, c.index);
        EXPECT_EQ(n.planeNumber, c.plane);
        EXPECT_EQ(n.suffix, c.suffix);
    }
}

TEST(PlaneScheme, NamesJoinPrefixFaceAndSuffix) {
    FaceRecord face{"song", "songxl", "SongPS", 77};
    SubfontNames n = subfontNames(settingsFor(false, false, "gt"), face, 1);
    EXPECT_EQ(n.uprightName, "gtsonga1");
    EXPECT_EQ(n.slantedName, "gtsongxla1");
}

TEST(PlaneScheme, GbkThenTKeepsTheGbkPlanesUnderGt) {
    SubfontNames n = subfontNames(settingsFor(false, true, "gt"), {"song", "songsl", "P", 1}, 126);
    EXPECT_EQ(n.uprightName, "gtsongfe");
}

}  // namespace
