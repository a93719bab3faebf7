// Which character each slot of each plane holds, in all four schemes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "support.h"
#include "ttf2pfb/gb_mapping.h"

namespace {

// A ttf2pfb subfont definition file: "NN code code ... \" lines, where a
// code may be a range A_B and "N:" moves to slot N. Gives plane -> slot ->
// code point; 0xFFFE marks an empty slot.
std::map<int, std::map<int, std::uint32_t>> readSubfontDefinitions(const std::string& path) {
    std::ifstream in(path);
    std::string line, joined, text;
    while (std::getline(in, line)) {
        line = line.substr(0, line.find('#'));
        bool continued = !line.empty() && line.back() == '\\';
        if (continued) line.pop_back();
        joined += line + " ";
        if (!continued) {
            text += joined + "\n";
            joined.clear();
        }
    }
    std::map<int, std::map<int, std::uint32_t>> planes;
    std::istringstream lines(text);
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int plane = -1, slot = 0;
        std::string word;
        if (!(words >> plane)) continue;
        while (words >> word) {
            if (word.back() == ':') {
                slot = std::stoi(word, nullptr, 0);
                continue;
            }
            size_t range = word.find('_');
            std::uint32_t first = std::stoul(word.substr(0, range), nullptr, 0);
            std::uint32_t last =
                range == std::string::npos ? first : std::stoul(word.substr(range + 1), nullptr, 0);
            for (std::uint32_t u = first; u <= last; ++u) planes[plane][slot++] = u;
        }
    }
    return planes;
}

std::uint32_t slotUnicode(const PlaneLayout& layout, int plane, int slot) {
    std::uint16_t code = planeCodes(layout, plane)[slot];
    return code ? gbToUnicode(code, layout.gbk) : 0;
}

struct SchemeCase {
    const char* label;
    bool gbk;
    const char* sfd;
    int planes;
};

void PrintTo(const SchemeCase& c, std::ostream* os) { *os << c.label; }

class CompactScheme : public testing::TestWithParam<SchemeCase> {};

TEST_P(CompactScheme, EverySlotAgreesWithTheCjkSubfontDefinitions) {
    const SchemeCase& c = GetParam();
    std::string path = sfdPath(c.sfd);
    if (path.empty()) GTEST_SKIP() << c.sfd << " is not installed";
    auto planes = readSubfontDefinitions(path);
    PlaneLayout layout{c.gbk, true};
    ASSERT_EQ(lastPlane(layout), c.planes);
    ASSERT_EQ(planes.rbegin()->first, c.planes);
    int differences = 0;
    for (int plane = 1; plane <= c.planes; ++plane) {
        PlaneCodes codes = planeCodes(layout, plane);
        for (int slot = 0; slot < 256; ++slot) {
            auto found = planes[plane].find(slot);
            std::uint32_t expected =
                found == planes[plane].end() || found->second == 0xFFFE ? 0 : found->second;
            std::uint32_t actual = codes[slot] ? gbToUnicode(codes[slot], c.gbk) : 0;
            if (expected != actual && ++differences <= 10) {
                ADD_FAILURE() << "plane " << plane << " slot " << slot << ": expected U+"
                              << std::hex << expected << ", got U+" << actual;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

INSTANTIATE_TEST_SUITE_P(Sfd, CompactScheme,
                         testing::Values(SchemeCase{"Gbk", true, "UGBK.sfd", 94},
                                         SchemeCase{"Gb2312", false, "UGB.sfd", 35}),
                         [](const testing::TestParamInfo<SchemeCase>& info) {
                             return info.param.label;
                         });

// Lead-byte planes and compact planes cut the same code space: every code
// once, in the slot of its trail byte.
TEST(LeadBytePlanes, HoldTheCompactCodeSpaceByTrailByte) {
    for (bool gbk : {true, false}) {
        SCOPED_TRACE(gbk ? "GBK" : "GB 2312");
        std::multiset<std::uint16_t> compact, byLead;
        PlaneLayout compactLayout{gbk, true}, leadLayout{gbk, false};
        for (int plane = firstPlane(compactLayout); plane <= lastPlane(compactLayout); ++plane)
            for (std::uint16_t code : planeCodes(compactLayout, plane))
                if (code) compact.insert(code);
        for (int plane = firstPlane(leadLayout); plane <= lastPlane(leadLayout); ++plane) {
            PlaneCodes codes = planeCodes(leadLayout, plane);
            for (int slot = 0; slot < 256; ++slot) {
                if (!codes[slot]) continue;
                EXPECT_EQ(codes[slot], plane << 8 | slot);
                byLead.insert(codes[slot]);
            }
        }
        EXPECT_EQ(compact.size(), gbk ? 126u * 190 : 94u * 94);
        EXPECT_EQ(std::set<std::uint16_t>(compact.begin(), compact.end()).size(), compact.size());
        EXPECT_EQ(compact, byLead);
    }
}

struct KnownSlot {
    bool gbk, compact;
    int plane, slot;
    std::uint32_t unicode;
};

TEST(PlaneSlots, HoldKnownCharacters) {
    const KnownSlot cases[] = {
        {true, true, 1, 0, 0x4E02},  // GBK 8140, the first code
        {true, false, 0x81, 0x40, 0x4E02},
        {true, false, 0x81, 0x3F, 0},  // below the trail bytes
        {true, false, 0x81, 0x7F, 0},  // 7F is no trail byte
        {true, false, 0x81, 0xFF, 0},
        {true, false, 0xA1, 0xA4, 0x00B7},  // middle dot as in CP936
        {true, false, 0xA1, 0xAA, 0x2014},
        {true, false, 0xFE, 0x50, 0xE815},  // private use, as the CJK package has it
        {true, false, 0xFE, 0x7E, 0xE843},
        {true, false, 0xAA, 0xA1, 0},   // user-defined area
        {true, true, 93, 214, 0xE815},  // FE50 = position 125 * 190 + 16
        {true, true, 94, 131, 0},       // FEFE, the last code, is user-defined
        {true, true, 94, 132, 0},       // past the code space
        {false, false, 0xB0, 0xA1, 0x554A},
        {false, false, 0xB0, 0xA0, 0},
        {false, false, 0xA2, 0xA1, 0},  // GBK has it, GB 2312 does not
        {false, true, 1, 0, 0x3000},
        {false, true, 6, 130, 0x554A},  // B0A1 = position 15 * 94
        {false, true, 35, 131, 0},      // row FE is empty in GB 2312
    };
    for (const KnownSlot& c : cases) {
        PlaneLayout layout{c.gbk, c.compact};
        EXPECT_EQ(slotUnicode(layout, c.plane, c.slot), c.unicode)
            << (c.gbk ? "GBK" : "GB") << (c.compact ? " compact" : "") << " plane " << c.plane
            << " slot " << c.slot;
    }
}

}  // namespace
