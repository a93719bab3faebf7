#include "fontfacts/face_definition.h"

#include <gtest/gtest.h>

namespace {

FaceRecord find(const std::string& text, const std::string& key) {
    return scanFaceDefinitions(text, key).record;
}

TEST(FaceDefinitions, WellFormedEntriesMatchAcrossLinesAndFirstWins) {
    const std::string text = "song songsl SongPS 77 hei\nheisl\n\tHeiPS\r\n+8\vsong x y 9";
    FaceRecord hei = find(text, "hei");
    EXPECT_EQ(hei.slantedFaceName, "heisl");
    EXPECT_EQ(hei.postScriptBaseName, "HeiPS");
    EXPECT_EQ(hei.uid, 8);
    EXPECT_EQ(find(text, "song").uid, 77);
    EXPECT_EQ(find(text, "Song").uid, 0);
    EXPECT_EQ(find(text, "").uid, 0);
    EXPECT_EQ(find("", "song").uid, 0);
}

TEST(FaceDefinitions, BrokenGroupShiftsTheRest) {
    EXPECT_EQ(find("song songsl SongPS x hei heisl HeiPS 7", "hei").uid, 0);
    FaceRecord x = find("song songsl SongPS -x a b 5", "x");
    EXPECT_EQ(x.slantedFaceName, "a");
    EXPECT_EQ(x.uid, 5);
    EXPECT_EQ(find("song songsl SongPS + k s P 3", "k").uid, 3);
    // Digits stop at the first non-digit, which starts the next face key.
    FaceRecord abc = find("song songsl SongPS 12abc s P 4", "abc");
    EXPECT_EQ(abc.uid, 4);
    EXPECT_EQ(find("song songsl SongPS 12abc s P 4", "song").uid, 12);
}

TEST(FaceDefinitions, SignedAndLongValues) {
    EXPECT_EQ(find("song s P -42", "song").uid, -42);
    EXPECT_EQ(find("song s P 2147483647", "song").uid, 2147483647);
    EXPECT_EQ(find("song s P -2147483648", "song").uid, -2147483647 - 1);
    EXPECT_EQ(find("song s P 000000000000077", "song").uid, 77);
    std::string longWord(500, 'w');
    FaceRecord f = find(longWord + " sl P 5", longWord);
    EXPECT_EQ(f.uid, 5);
    EXPECT_EQ(f.faceKey.size(), 500u);
}

TEST(FaceDefinitions, UidOutsideThirtyTwoBitsIsFlagged) {
    for (const char* uid : {"2147483648", "-2147483649", "99999999999999999999999"}) {
        FaceScan scan = scanFaceDefinitions(std::string("song s P ") + uid, "song");
        EXPECT_TRUE(scan.uidOutOfRange) << uid;
        EXPECT_EQ(scan.record.uid, 0);
        EXPECT_EQ(scan.uidText, uid);
    }
    EXPECT_FALSE(scanFaceDefinitions("hei s P 99999999999 song s P 1", "song").uidOutOfRange);
}

TEST(FaceDefinitions, HighBytesAreWordCharacters) {
    EXPECT_EQ(find("\xcb\xce s P 6", "\xcb\xce").uid, 6);
}

}  // namespace
