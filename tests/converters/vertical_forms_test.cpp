// ttf2pfb's vertical forms on Debian's Chinese fonts: which source each
// character's form comes from, where it lies on the em, and that the
// subfont of them is a Type 1 font t1asm and Ghostscript take.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "support.h"

namespace {

const char* const kKai = "/usr/share/fonts/truetype/arphic-gkai00mp/gkai00mp.ttf";
const char* const kDroid = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
const char* const kUkai = "/usr/share/fonts/truetype/arphic/ukai.ttc";

bool readable(const char* path) { return std::ifstream(path).good(); }

// Character (hex) to its listing line's source word.
std::map<std::string, std::string> sourcesOf(const std::string& listing) {
    std::map<std::string, std::string> sources;
    std::istringstream lines(listing);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string plane, slot, character, source;
        if (words >> plane >> slot >> character >> source) sources[character] = source;
    }
    return sources;
}

TEST(Ttf2pfbVerticalForms, EachCharacterTakesTheFirstSourceTheFontHas) {
    const struct {
        const char* font;
        const char* character;
        const char* source;  // "" : no vertical form
    } cases[] = {
        // No GSUB and empty presentation forms: every form made by rule.
        {kKai, "FF0C", "made"}, {kKai, "300C", "made"}, {kKai, "2014", "made"},
        {kKai, "FF1A", "made"}, {kKai, "53E3", ""},
        // AR PL UKai's vert is taken where it has a form; presentation
        // forms and the rules fill in.
        {kUkai, "3001", "gsub"}, {kUkai, "FF0E", "gsub"}, {kUkai, "300C", "form"},
        {kUkai, "FF3B", "made"},
        // Droid's vert points into its ideographs: left aside whole, its
        // presentation forms and the rules give every form; its full stop,
        // low in the middle of the em, goes up to the right too.
        {kDroid, "3001", "form"}, {kDroid, "300A", "form"}, {kDroid, "3018", "made"},
        {kDroid, "FF0E", "made"}, {kDroid, "FE10", ""},
    };
    for (const char* font : {kKai, kDroid, kUkai}) {
        if (!readable(font)) GTEST_SKIP() << font << " not installed";
    }
    std::map<std::string, std::map<std::string, std::string>> listings;
    for (const char* font : {kKai, kDroid, kUkai}) {
        CommandResult listed = runCommand(shellQuoted(ttf2pfbPath()) +
                                          " -list-vertical -force Unicode " + shellQuoted(font));
        ASSERT_EQ(listed.status, 0) << font;
        EXPECT_EQ(listed.output.rfind("face 0\nembox ", 0), 0u) << listed.output;
        listings[font] = sourcesOf(listed.output);
    }
    int gsub = 0;
    for (const auto& [character, source] : listings[kDroid]) gsub += source == "gsub";
    EXPECT_EQ(gsub, 0) << "Droid's wrong vert taken";
    for (const auto& c : cases) {
        auto& sources = listings[c.font];
        const auto found = sources.find(c.character);
        EXPECT_EQ(found == sources.end() ? "" : found->second, c.source)
            << c.font << " U+" << c.character;
    }
}

// The ink of each made form, from the subfont's AFM: where a column wants it.
TEST(Ttf2pfbVerticalForms, MadeFormsLieWhereAColumnWantsThem) {
    if (!readable(kKai)) GTEST_SKIP() << kKai << " not installed";
    ScratchDir scratch;
    const std::string& dir = scratch.path;
    const std::string ps = dir + "/kaiv.ps";
    ASSERT_EQ(runCommand(shellQuoted(ttf2pfbPath()) + " -a -force Unicode -vertical -f Kai " +
                         shellQuoted(kKai) + " -o " + shellQuoted(ps))
                  .status,
              0);
    const std::string pfb = dir + "/kaiv.pfb";
    ASSERT_EQ(runCommand("t1asm -b " + shellQuoted(ps) + " " + shellQuoted(pfb)).status, 0);
    ASSERT_EQ(runCommand(shellQuoted(type1afmPath()) + " " + shellQuoted(pfb)).status, 0);
    std::ifstream afm(dir + "/kaiv.afm");
    std::map<std::string, std::vector<int>> boxes;
    std::string line;
    while (std::getline(afm, line)) {
        const std::size_t n = line.find(" N ");
        const std::size_t b = line.find(" B ");
        if (n == std::string::npos || b == std::string::npos) continue;
        std::istringstream name(line.substr(n + 3));
        std::string glyph;
        name >> glyph;
        std::istringstream box(line.substr(b + 3));
        std::vector<int> edges(4);
        box >> edges[0] >> edges[1] >> edges[2] >> edges[3];
        boxes[glyph] = edges;
    }
    const auto centreX = [&](const char* g) { return (boxes[g][0] + boxes[g][2]) / 2; };
    const auto centreY = [&](const char* g) { return (boxes[g][1] + boxes[g][3]) / 2; };
    // The em box of gkai00mp: 879 to -121 on a 1000-unit em.
    for (const char* corner : {"uniFF0C.vert", "uni3002.vert", "uni3001.vert"}) {
        ASSERT_TRUE(boxes.count(corner)) << corner;
        EXPECT_GT(boxes[corner][0], 500) << corner << ": not in the right half";
        EXPECT_GT(boxes[corner][1], 379) << corner << ": not in the top half";
    }
    for (const char* turned : {"uni2014.vert", "uni2026.vert"}) {
        ASSERT_TRUE(boxes.count(turned)) << turned;
        EXPECT_GT(boxes[turned][3] - boxes[turned][1], 650) << turned << ": not along the column";
        EXPECT_NEAR(centreX(turned), 500, 30) << turned;
    }
    // An opening bracket turned: wider than tall, and at the bottom of its
    // cell, next to what follows it down the column, as it stood next to
    // what follows it along the line; a closing one at the top.
    ASSERT_TRUE(boxes.count("uni300C.vert") && boxes.count("uniFF09.vert"));
    EXPECT_GT(boxes["uni300C.vert"][2] - boxes["uni300C.vert"][0],
              boxes["uni300C.vert"][3] - boxes["uni300C.vert"][1]);
    EXPECT_LT(centreY("uni300C.vert"), 379);
    EXPECT_GT(centreY("uniFF09.vert"), 379);
    ASSERT_TRUE(boxes.count("uniFF1A.vert"));
    EXPECT_NEAR(centreX("uniFF1A.vert"), 500, 20) << "the colon not centred";
    // Ghostscript draws every glyph of it.
    EXPECT_EQ(runCommand("gs -q -dNODISPLAY -dBATCH -dNOPAUSE -c '(" + pfb +
                         ") (r) file .loadfont' 2>&1")
                  .status,
              0);
}

}  // namespace
