// Which face of a TrueType collection ttf2pfb cuts its planes from: the
// one that serves Simplified Chinese, whatever its place.
#include "ttf2pfb/face_choice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support.h"

namespace {

// The rule on its own: which sign outranks which.
TEST(FaceChoice, StrongestSignWinsThenTheFirstFaceWithIt) {
    FaceTraits none, designed, supported, names, gbOnly, gbAmongOthers, others;
    designed.metaDesignedForHans = true;
    supported.metaSupportsHansOnly = true;
    names.chineseNames = true;
    gbOnly.gb2312CodePage = true;
    gbAmongOthers.gb2312CodePage = gbAmongOthers.otherCjkCodePage = true;
    others.otherCjkCodePage = true;
    struct Case {
        const char* label;
        std::vector<FaceTraits> faces;
        long chosen;
    };
    const Case cases[] = {
        {"single font", {none}, 0},
        {"nothing said", {none, none, none}, 0},
        {"design languages over names", {names, supported, designed}, 2},
        {"supported languages over names", {names, supported}, 1},
        {"names over code pages", {gbOnly, names}, 1},
        {"first of two with names", {none, names, names}, 1},
        {"GB 2312 alone", {others, others, gbOnly}, 2},
        {"GB 2312 in one face only", {others, gbAmongOthers, others}, 1},
        {"GB 2312 shared by all", {gbAmongOthers, gbAmongOthers}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseFace(c.faces.data(), static_cast<long>(c.faces.size())), c.chosen)
            << c.label;
}

std::string afmValue(const std::string& afm, const std::string& key) {
    std::istringstream in(afm);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    return "";
}

// The FullName of the AFM that type1afm writes for one plane of font.
std::string planeFullName(const std::string& font, int plane, bool gbk, bool compact) {
    ScratchDir dir;
    PlaneRequest request;
    request.font = font;
    request.gbk = gbk;
    request.compact = compact;
    request.plane = plane;
    PlaneOutput out = makePlane(request, dir.path);
    CommandResult made = runCommand(shellQuoted(type1afmPath()) + " " + shellQuoted(out.pfb));
    EXPECT_EQ(made.status, 0) << made.errors;
    return afmValue(readFile(out.pfb.substr(0, out.pfb.size() - 4) + ".afm"), "FullName");
}

// Collections made by make_collections.py: each face's full name says
// which face it is.
TEST(FaceChoice, CollectionGivesTheFaceThatServesSimplifiedChinese) {
    const struct {
        const char* collection;
        const char* fullName;
        const char* faceLine;  // the first line of the block listing
    } cases[] = {
        {"meta-dlng.ttc", "HZ Face Hans", "face 2\n"},
        {"meta-slng.ttc", "HZ Face Hans", "face 1\n"},
        {"meta-region.ttc", "HZ Face Mainland", "face 1\n"},
        {"names-language.ttc", "HZ Face Prc", "face 1\n"},
        {"names-family.ttc", "HZ Face SC", "face 2\n"},
        {"codepages.ttc", "HZ Face Gb", "face 2\n"},
        {"codepages-alone.ttc", "HZ Face Gb", "face 1\n"},
        {"plain.ttc", "HZ Face First", "face 0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collection);
        std::string path = fontToolsFontPath(c.collection);
        if (path.empty()) GTEST_SKIP() << "no collection fixtures (python3 with fontTools)";
        // Every plane of a run from the same face: a GB 2312 plane and a
        // compact GBK one.
        EXPECT_EQ(planeFullName(path, 0xB0, false, false), c.fullName);
        EXPECT_EQ(planeFullName(path, 1, true, true), c.fullName);
        // The listing names that face, for the registrations that read the
        // collection itself.
        CommandResult listed = runCommand(shellQuoted(ttf2pfbPath()) +
                                          " -list-blocks -pid 3 -eid 1 " + shellQuoted(path));
        EXPECT_EQ(listed.output.substr(0, listed.output.find('\n') + 1), c.faceLine)
            << listed.errors;
    }
}

// A Unicode run names the face its listing gave for every block: -face
// takes that face and chooses none.
TEST(FaceChoice, NamedFaceIsTakenAsItIs) {
    std::string path = fontToolsFontPath("names-family.ttc");
    if (path.empty()) GTEST_SKIP() << "no collection fixtures (python3 with fontTools)";
    CommandResult listed =
        runCommand(shellQuoted(ttf2pfbPath()) + " -list-blocks -pid 3 -eid 1 " + shellQuoted(path));
    ASSERT_EQ(listed.status, 0) << listed.errors;
    const std::string block = listed.output.substr(listed.output.find('\n') + 1, 2);
    const struct {
        const char* face;  // the option's value; "" for none
        const char* fullName;
    } cases[] = {{"", "HZ Face SC"}, {"0", "HZ Face DISC"}, {"1", "HZ Face TW"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.face);
        ScratchDir dir;
        const std::string out = dir.path + "/block.ps";
        std::string command = shellQuoted(ttf2pfbPath()) +
                              " -a -pid 3 -eid 1 -force Unicode -plane " +
                              std::to_string(std::stoi(block, nullptr, 16)) + " -f T " +
                              shellQuoted(path) + " -o " + shellQuoted(out);
        if (*c.face != '\0') command += std::string(" -face ") + c.face;
        CommandResult made = runCommand(command);
        ASSERT_EQ(made.status, 0) << made.errors;
        EXPECT_NE(readFile(out).find(std::string("/FullName (") + c.fullName + ")"),
                  std::string::npos);
    }
    CommandResult missing =
        runCommand(shellQuoted(ttf2pfbPath()) + " -a -force Unicode -plane 78 -face 3 -f T " +
                   shellQuoted(path) + " -o /dev/null");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.errors.find(": cannot open face 3 ("), std::string::npos) << missing.errors;
}

TEST(FaceChoice, NotoSansCjkGivesItsSimplifiedChineseFace) {
    const std::string noto = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
    if (!fileExists(noto)) GTEST_SKIP() << noto << " not installed (fonts-noto-cjk)";
    // Its first face is the Japanese one.
    EXPECT_EQ(planeFullName(noto, 48, true, true), "Noto Sans CJK SC");
    EXPECT_EQ(planeFullName(noto, 0xD6, false, false), "Noto Sans CJK SC");
}

}  // namespace
