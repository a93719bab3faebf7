#include "fontfacts/block_list.h"

#include <gtest/gtest.h>

namespace {

struct Reading {
    bool ok = false;
    PlaneList blocks;
    std::string problem;
};

Reading readList(const std::string& text) {
    Reading r;
    r.ok = readBlockList(text, r.blocks, r.problem);
    return r;
}

TEST(BlockList, ReadsTheFaceAndEveryBlockInOrder) {
    Reading r = readList("face 2\n00\n30\n4e\nff\n0100\n020b\n10ff\n");
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.blocks.faceIndex, 2);
    EXPECT_EQ(r.blocks.planes, (std::vector<int>{0x00, 0x30, 0x4E, 0xFF, 0x100, 0x20B, 0x10FF}));
    Reading last = readList("face 65535\n4e\n");
    ASSERT_TRUE(last.ok) << last.problem;
    EXPECT_EQ(last.blocks.faceIndex, 65535);
}

// Anything but a whole, well-formed list must stop the run: a block too
// many or too few is a subfont made wrongly or missing.
TEST(BlockList, RefusesAnythingElseNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* problem;
    };
    const Case cases[] = {
        {"empty", "", "names no block"},
        {"face alone", "face 0\n", "names no block"},
        {"no face line", "4e\n", "line 1: '4e' does not name the face"},
        {"face in hex", "face 0x2\n4e\n", "line 1: 'face 0x2' does not name the face"},
        {"face with a zero ahead", "face 02\n4e\n", "line 1: 'face 02' does not name the face"},
        {"face past a collection", "face 65536\n4e\n", "line 1: 'face 65536' does not name"},
        {"second face line", "face 0\nface 1\n", "line 2: 'face 1' is not a block number"},
        {"upper case", "face 0\n4E\n", "line 2: '4E' is not a block number"},
        {"three digits", "face 0\n04e\n", "line 2: '04e' is not a block number"},
        {"BMP block in four digits", "face 0\n004e\n", "line 2: '004e' is not a block number"},
        {"past Unicode", "face 0\n1100\n", "line 2: '1100' is not a block number"},
        {"blank", "face 0\n4e \n", "line 2: '4e ' is not a block number"},
        {"empty line", "face 0\n30\n\n", "line 3: '' is not a block number"},
        {"carriage return", "face 0\n30\r\n", "line 2: '30?' is not a block number"},
        {"repeat", "face 0\n30\n4e\n4e\n", "line 4: '4e' comes twice"},
        {"descending", "face 0\n4e\n30\n", "line 3: '30' is out of ascending order"},
        {"last line cut off", "face 0\n30\n4e", "line 3: '4e' is cut off or too long"},
        {"NUL byte", std::string("face 0\n30\n4", 11) + std::string(1, '\0') + "e\n",
         "line 3: '4?e' is not a block number"},
        {"long line", "face 0\n" + std::string(40, 'a') + "\n",
         "line 2: 'aaaaaaaaaaaaaaaa...' is cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reading r = readList(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem.find(c.problem), 0u) << r.problem;
    }
}

}  // namespace
