#include "fontfacts/block_list.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

struct Reading {
    bool ok = false;
    std::vector<int> blocks;
    std::string problem;
};

Reading readList(const std::string& text) {
    std::FILE* stream = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), stream);
    std::rewind(stream);
    Reading r;
    r.ok = readBlockList(stream, r.blocks, r.problem);
    std::fclose(stream);
    return r;
}

TEST(BlockList, ReadsEveryBlockInOrder) {
    Reading r = readList("00\n30\n4e\nff\n0100\n020b\n10ff\n");
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(r.blocks, (std::vector<int>{0x00, 0x30, 0x4E, 0xFF, 0x100, 0x20B, 0x10FF}));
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
        {"upper case", "4E\n", "line 1: '4E' is not a block number"},
        {"three digits", "04e\n", "line 1: '04e' is not a block number"},
        {"BMP block in four digits", "004e\n", "line 1: '004e' is not a block number"},
        {"past Unicode", "1100\n", "line 1: '1100' is not a block number"},
        {"blank", "4e \n", "line 1: '4e ' is not a block number"},
        {"empty line", "30\n\n", "line 2: '' is not a block number"},
        {"carriage return", "30\r\n", "line 1: '30?' is not a block number"},
        {"repeat", "30\n4e\n4e\n", "line 3: '4e' comes twice"},
        {"descending", "4e\n30\n", "line 2: '30' is out of ascending order"},
        {"last line cut off", "30\n4e", "line 2: '4e' is cut off or too long"},
        {"NUL byte", std::string("30\n4", 4) + std::string(1, '\0') + "e\n",
         "line 2: '4' is cut off or too long"},
        {"long line", std::string(40, 'a') + "\n", "line 1: 'aaaaaaaaaaaaaaaa...' is cut off"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reading r = readList(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.problem.find(c.problem), 0u) << r.problem;
    }
}

}  // namespace
