#include "fontfacts/encoding_probe.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

int idOfReport(const std::string& report) {
    std::FILE* stream = std::tmpfile();
    std::fwrite(report.data(), 1, report.size(), stream);
    std::rewind(stream);
    int id = readEncodingId(stream);
    std::fclose(stream);
    return id;
}

TEST(EncodingProbe, PiecesNameTheirMap) {
    const std::pair<const char*, int> cases[] = {
        {"  Windows Unicode\n", 1},
        {"Windows GB2312", 3},
        {"Windows GB2312 and Windows Unicode", 1},
        {"   1: unic, platform 3, encoding  1, format  4, language 0", 1},
        {"   1: gb  , platform 3, encoding  3, format  4", 3},
        {"platform 3, encoding 1", 1},
        {"platform 3, encoding 10, format 4", 0},
        {"platform 3, encoding  0, format 4", 0},
        {"platform 1, encoding  1, format 0", 0},
        {"windows unicode", 0},
        {"Windows Big5", 0},
    };
    for (const auto& [piece, id] : cases) EXPECT_EQ(encodingIdOfPiece(piece), id) << piece;
}

TEST(EncodingProbe, FirstPieceWithAMarkerDecides) {
    EXPECT_EQ(idOfReport("name\nWindows GB2312\nWindows Unicode\n"), 3);
    EXPECT_EQ(
        idOfReport("   0: armn, platform 1, encoding  0\n   1: unic, platform 3, encoding  1"), 1);
    EXPECT_EQ(idOfReport("x\nWindows GB2312"), 3);  // last line without a line end
    EXPECT_EQ(idOfReport("nothing here\n"), 0);
    EXPECT_EQ(idOfReport(""), 0);
}

TEST(EncodingProbe, LongLinesAreReadIn127CharacterPieces) {
    std::string before(100, 'x');
    EXPECT_EQ(idOfReport(before + "Windows Unicode" + std::string(200, 'y') + "\n"), 1);
    // The marker straddles the 127-character boundary and is not seen.
    EXPECT_EQ(idOfReport(std::string(120, 'x') + "Windows Unicode\n"), 0);
    // A piece boundary leaves the later part of the line as a piece of its own.
    EXPECT_EQ(idOfReport(std::string(127, 'x') + "Windows GB2312\n"), 3);
}

}  // namespace
