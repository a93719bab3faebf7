// hzplanes-install's reading of cjk.map: a family's lines from a run's
// copy, and the tree's copy with them merged in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "install/cjk_map.h"
#include "install/text_files.h"

namespace {

using Lines = std::vector<std::string>;

TEST(InstallCjkMap, FamilyLinesAreTheLastOfEachNameInTheOrderOfTheNames) {
    const Lines run = {
        "gbksong01 OLD01 <gbksong01.pfb",
        "gbksongsl01 OLD01 \" .167 SlantFont \" < gbksong01.pfb",
        "",
        "gbkhei01 HEI01 <gbkhei01.pfb",
        "gbksong01 NEW01 <gbksong01.pfb",
        "\tgbksongsl01\tNEW01 \" .167 SlantFont \" < gbksong01.pfb",
    };
    Lines unlisted;
    EXPECT_EQ(familyLines(run, {"gbksong01", "gbksongsl01", "gbksong02"}, unlisted),
              (Lines{"gbksong01 NEW01 <gbksong01.pfb",
                     "\tgbksongsl01\tNEW01 \" .167 SlantFont \" < gbksong01.pfb"}));
    EXPECT_EQ(unlisted, Lines{"gbksong02"});
}

TEST(InstallCjkMap, MergeReplacesTheFamilysLinesAndKeepsEveryOther) {
    struct Case {
        const char* what;
        Lines tree;
        Lines kept;
    };
    const Lines subfonts = {"gbksong01", "gbksongsl01"};
    const Lines fresh = {"gbksong01 NEW <gbksong01.pfb",
                         "gbksongsl01 NEW \" .167 SlantFont \" < gbksong01.pfb"};
    const Case cases[] = {
        {"no cjk.map in the tree yet", {}, {}},
        {"lines of the same names go",
         {"gbksong01 OLD <gbksong01.pfb", "gbksongsl01 OLD \" .167 SlantFont \" < gbksong01.pfb"},
         {}},
        {"an older run's other numbering goes by the Type 1 file it names",
         {"gbksonga1 OLD <gbksonga1.pfb", "gbksongsla1 OLD \" .167 SlantFont \" < gbksonga1.pfb"},
         {}},
        {"other families, comments and blank lines stay, in their order",
         {"% by hand", "gbkhei01 HEI <gbkhei01.pfb", "", "gbsong01 GB <gbsong01.pfb",
          "gbksongti01 TI <gbksongti01.pfb"},
         {"% by hand", "gbkhei01 HEI <gbkhei01.pfb", "", "gbsong01 GB <gbsong01.pfb",
          "gbksongti01 TI <gbksongti01.pfb"}},
        {"a line is the family's by its first word, not by a later one",
         {"other gbksong01", "x <gbksong01.pfb"},
         {"other gbksong01"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Lines expected = c.kept;
        expected.insert(expected.end(), fresh.begin(), fresh.end());
        EXPECT_EQ(mergedCjkMap(c.tree, "gbksong", subfonts, fresh), expected);
    }
}

TEST(InstallTextFiles, WordsAreSplitAtRunsOfBlanksAndTabs) {
    EXPECT_EQ(lineWords("  a\t b  \"c d\" "), (Lines{"a", "b", "\"c", "d\""}));
    EXPECT_EQ(lineWords(" \t "), Lines{});
}

}  // namespace
