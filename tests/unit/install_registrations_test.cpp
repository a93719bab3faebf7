// hzplanes-install's reading of the registrations cid-x.map and
// ttfonts.map, and what it tells of a family from its subfont names and
// its font definition files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/family_files.h"
#include "install/registrations.h"

namespace {

using Lines = std::vector<std::string>;

// Checks two sets of functions on literal lines and names, without touching any file. The
// registration tests go from the name on one line, through the names that belong to a family, to
// picking and merging whole lines by those names. The family tests build a Family in memory or
// pass font definition text, and check what is concluded from the spelling alone.
TEST(InstallRegistrations, NameIsTheFirstWordUpToTheFirstAt) {
    const struct {
        const char* line;
        const char* name;
    } cases[] = {
        {"gbksong@UGBK@             UniGB-UCS2-H    :0:song.ttf", "gbksong"},
        {"  \tgbksongsl@UGBK@ UniGB-UCS2-H :0:song.ttf -s .167", "gbksongsl"},
        {"unisong@Unicode@ unicode :2:NotoSansCJK.ttc", "unisong"},
        {"rml  H Ryumin-Light", "rml"},
        {"% gbksong@UGBK@ commented out", ""},
        {"#gbksong@UGBK@ song.ttf", ""},
        {"%% This file 'cid-x.map' is read by dvipdfmx", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(registeredName(c.line), c.name);
    }
}

TEST(InstallRegistrations, NamesAreTheFamilysItsSlantedOneAndTheSlantedSubfonts) {
    // The sl name is expected whether or not a slanted subfont carries it: given here, it is not
    // doubled; with gbksongxie it comes in between; with no slanted subfonts it is still there.
    EXPECT_EQ(registeredNames("gbksong", {"gbksongsl"}), (Lines{"gbksong", "gbksongsl"}));
    EXPECT_EQ(registeredNames("gbksong", {"gbksongxie"}),
              (Lines{"gbksong", "gbksongsl", "gbksongxie"}));
    EXPECT_EQ(registeredNames("gbksong", {}), (Lines{"gbksong", "gbksongsl"}));
}

TEST(InstallRegistrations, FamilyLinesAreTheLastOfEachNameInTheOrderOfTheFile) {
    const Lines names = {"gbksong", "gbksongsl", "gbksongxie"};
    // The old gbksong and gbksongsl lines are superseded by later ones. The result follows the
    // place of each last line, not the order of names: gbksongxie comes before gbksongsl here,
    // although names has them the other way round. gbksongti shares the prefix but is a name of
    // its own, so it is left out.
    const Lines run = {
        "gbksong@UGBK@ UniGB-UCS2-H :0:old.ttf",
        "gbksongsl@UGBK@ UniGB-UCS2-H :0:old.ttf -s .167",
        "gbkkai@UGBK@ UniGB-UCS2-H :0:kai.ttf",
        "% gbksong@UGBK@ a comment",
        "gbksong@UGBK@ UniGB-UCS2-H :0:new.ttf",
        "gbksongxie@UGBK@ new.ttf Slant = 0.167 Pid = 3 Eid = 1",
        "gbksongsl@UGBK@ UniGB-UCS2-H :0:new.ttf -s .167",
        "gbksongti@UGBK@ another family of the prefix",
    };
    EXPECT_EQ(familyRegistrationLines(run, names),
              (Lines{"gbksong@UGBK@ UniGB-UCS2-H :0:new.ttf",
                     "gbksongxie@UGBK@ new.ttf Slant = 0.167 Pid = 3 Eid = 1",
                     "gbksongsl@UGBK@ UniGB-UCS2-H :0:new.ttf -s .167"}));
    EXPECT_EQ(familyRegistrationLines({"gbkkai@UGBK@ x"}, names), Lines{});
    EXPECT_TRUE(registersAny(run, names));
    // A commented-out registration does not count as one.
    EXPECT_FALSE(registersAny({"gbkkai@UGBK@ x", "% gbksong@UGBK@"}, names));
}

TEST(InstallRegistrations, MergeReplacesTheFamilysLinesAndKeepsEveryOther) {
    struct Case {
        const char* what;
        Lines tree;
        Lines kept;
    };
    const Lines names = {"gbksong", "gbksongsl"};
    const Lines fresh = {"gbksong@UGBK@ UniGB-UCS2-H :0:song.ttf",
                         "gbksongsl@UGBK@ UniGB-UCS2-H :0:song.ttf -s .167"};
    // Only the name before the first @ decides: gbksong@UGB@ goes although its tag differs from
    // the fresh lines' UGBK, while gbksongti stays. Blank lines and comments must survive too,
    // even a comment that holds a registration of the family.
    const Case cases[] = {
        {"no file found anywhere", {}, {}},
        {"the family's lines go, however often they came",
         {"gbksong@UGBK@ old", "gbksongsl@UGBK@ old", "gbksong@UGB@ older"},
         {}},
        {"TeX Live's own lines, comments and other families stay, in order",
         {"%% cid-x.map of TeX Live", "", "rml  H Ryumin-Light", "gbksong@UGBK@ old",
          "gbkkai@UGBK@ kai", "% gbksong@UGBK@ by hand", "gbksongti@UGBK@ ti"},
         {"%% cid-x.map of TeX Live", "", "rml  H Ryumin-Light", "gbkkai@UGBK@ kai",
          "% gbksong@UGBK@ by hand", "gbksongti@UGBK@ ti"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fresh lines come after all kept ones, in their own order, wherever the old ones
        // stood. An empty tree therefore gives just the fresh lines.
        Lines expected = c.kept;
        expected.insert(expected.end(), fresh.begin(), fresh.end());
        EXPECT_EQ(mergedRegistration(c.tree, names, fresh), expected);
    }
}

// The uprights of a family: the family's name and each suffix.
Family familyOf(const std::string& name, const Lines& suffixes) {
    Family family;
    family.name = name;
    for (const std::string& suffix : suffixes) family.uprights.push_back(name + suffix);
    return family;
}

TEST(InstallFamilyFiles, LeadByteFamiliesAreToldByTheSpellingOfTheirPlanes) {
    // Every plane must be two lower-case hexadecimal digits from 81 to fe. One plane outside is
    // enough to say no: 80 spoils 81, and ff spoils fe. Compact GBK also has planes 81 and 94, but
    // its 01 rules it out. A family without planes is not taken for a lead-byte one.
    const struct {
        const char* what;
        Lines suffixes;
        bool leadByte;
    } cases[] = {
        {"GB 2312 by lead byte", {"a1", "a9", "b0", "f7"}, true},
        {"GBK by lead byte", {"81", "99", "9a", "fe"}, true},
        {"GBK by lead byte, a run ended early", {"81", "82", "83"}, true},
        {"compact GB 2312", {"01", "02", "35"}, false},
        {"compact GBK", {"01", "80", "81", "94"}, false},
        {"Unicode blocks", {"00", "4e", "9f", "020b"}, false},
        {"below the lead bytes", {"80", "81"}, false},
        {"above them", {"fe", "ff"}, false},
        {"upper-case hexadecimal", {"A1"}, false},
        {"no plane at all", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(isLeadByteFamily(familyOf("gbkai", c.suffixes)), c.leadByte);
    }
    Family other = familyOf("gbkai", {"a1"});
    // The ending a2 would pass as a lead byte, but what stands before it is not gbkai.
    other.uprights.push_back("gbksonga2");
    EXPECT_FALSE(isLeadByteFamily(other)) << "an upright of another family";
}

TEST(InstallFamilyFiles, FontDefinitionNamesTheFamilyOfItsShapes) {
    // The slanted shape names gbkkaisl, yet the answer is the upright name. In the next text a
    // bold CJKb shape comes first and one line ends in CRLF; neither may change the name found.
    EXPECT_EQ(familyOfFontDefinition("\\DeclareFontFamily{C19}{kai}{}\n"
                                     "\\DeclareFontShape{C19}{kai}{m}{n}{<-> CJK * gbkkai}{}\n"
                                     "\\DeclareFontShape{C19}{kai}{m}{sl}{<-> CJK * gbkkaisl}{}\n"),
              "gbkkai");
    EXPECT_EQ(familyOfFontDefinition("\\DeclareFontShape{C19}{kai}{bx}{n}{<-> CJKb * gtkai}{}\n"
                                     "\\DeclareFontShape{C19}{kai}{m}{n}{<-> CJK * gtkai}{}\r\n"),
              "gtkai");
    EXPECT_EQ(familyOfFontDefinition("% by hand, no shapes\n"), "");
}

}  // namespace
