// The POSIX body of the folder services that hzplanes-install files a tree
// with.
#include "platform/file_tree.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, removed afterwards.
struct Scratch {
    std::string path = makeUniqueFolder("", "file-tree-test.");
    ~Scratch() { fs::remove_all(path); }
};

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string read(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(FileTree, PathUnderFolderComparesWholeNames) {
    struct Case {
        const char* path;
        const char* folder;
        bool under;
    };
    const Case cases[] = {
        {"/t/fonts/map/x.map", "/t/fonts/map", true},
        {"/t/fonts/map/x.map", "/t/fonts/map/", true},
        {"/t/fonts/mapx/x.map", "/t/fonts/map", false},
        {"/t/fonts/map", "/t/fonts/map", false},
        {"/T/fonts/map/x.map", "/t/fonts/map", false},
        {"\\t\\fonts\\map\\x.map", "/t/fonts/map", false},
        {"/x", "/", true},
        {"", "/t", false},
        {"/t/x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPathUnder(c.path, c.folder), c.under) << c.path;
}

TEST(FileTree, FoldersAreMadeListedRenamedAndRemoved) {
    Scratch scratch;
    ASSERT_FALSE(scratch.path.empty());
    const std::string deep = scratch.path + "/a/b c/d";
    ASSERT_TRUE(makeFolders(deep));
    EXPECT_TRUE(makeFolders(deep)) << "an existing folder counts";
    write(deep + "/f.txt", "f");
    EXPECT_FALSE(makeFolders(deep + "/f.txt/e")) << "a file in the way";
    fs::create_symlink(deep, scratch.path + "/link");
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(listFolder(scratch.path, entries));
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& x, const FolderEntry& y) { return x.name < y.name; });
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a");
    EXPECT_EQ(entries[0].kind, EntryKind::folder);
    EXPECT_EQ(entries[1].name, "link");
    EXPECT_EQ(entries[1].kind, EntryKind::other);
    EXPECT_TRUE(isFolder(scratch.path + "/link"));

    makeFolders(scratch.path + "/taken");
    EXPECT_FALSE(renameFolder(scratch.path + "/a", scratch.path + "/taken"));
    ASSERT_TRUE(renameFolder(scratch.path + "/a", scratch.path + "/moved"));
    // The link now dangles; removing it must not reach through it.
    fs::remove(scratch.path + "/link");
    fs::create_symlink(scratch.path + "/moved", scratch.path + "/link");
    EXPECT_TRUE(removeTree(scratch.path + "/link"));
    EXPECT_EQ(read(scratch.path + "/moved/b c/d/f.txt"), "f");
    EXPECT_TRUE(removeTree(scratch.path + "/moved"));
    EXPECT_FALSE(fs::exists(scratch.path + "/moved"));
    EXPECT_TRUE(removeTree(scratch.path + "/moved")) << "nothing left counts";
}

TEST(FileTree, UniqueFoldersAreNewAndPrivate) {
    Scratch scratch;
    const std::string first = makeUniqueFolder(scratch.path, ".stage.");
    const std::string second = makeUniqueFolder(scratch.path, ".stage.");
    ASSERT_FALSE(first.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(first.rfind(scratch.path + "/.stage.", 0), 0u) << first;
    struct stat info {};
    ASSERT_EQ(stat(first.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(makeUniqueFolder(scratch.path + "/none", "x"), "");
}

TEST(FileTree, CopiesTakeTheSourcesBytesAndAFreshOneItsMode) {
    Scratch scratch;
    const std::string source = scratch.path + "/s";
    const std::string copy = scratch.path + "/c";
    write(source, std::string("a\r\nb\0c", 6));
    chmod(source.c_str(), 0750);
    ASSERT_TRUE(copyFile(source, copy));
    struct stat info {};
    ASSERT_EQ(stat(copy.c_str(), &info), 0);
    const mode_t mask = umask(0);
    umask(mask);
    EXPECT_EQ(info.st_mode & 0777, 0750u & ~mask);
    write(copy, "older and longer");
    ASSERT_TRUE(copyFile(source, copy));
    EXPECT_EQ(read(copy), std::string("a\r\nb\0c", 6));
    EXPECT_FALSE(copyFile(scratch.path + "/none", copy));
    EXPECT_FALSE(copyFile(scratch.path, copy)) << "a folder is no file to copy";
}

TEST(FileTree, AbsolutePathsResolveLinks) {
    Scratch scratch;
    makeFolders(scratch.path + "/real");
    fs::create_symlink(scratch.path + "/real", scratch.path + "/link");
    const std::string real = absolutePath(scratch.path + "/real");
    EXPECT_EQ(absolutePath(scratch.path + "/link"), real);
    EXPECT_EQ(absolutePath(scratch.path + "/none"), "");
}

}  // namespace
