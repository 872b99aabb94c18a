/*
 * Tests the path helpers that split a path at its last '/', normalise trailing separators,
 * classify what a path names, and create a folder together with its missing parents.
 */
#include "platform/FilePath.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(FilePath, CutsAtTheLastSeparatorByteForByte)
{
    struct Case {
        std::string path, folder, name, toOpen;
    };
    // Nothing is trimmed: blanks stay part of the name, and the folder part keeps its slash. A
    // path with no slash has an empty folder part, for which FolderToOpen gives ".".
    const Case cases[] = {
        {"/data/a.txt", "/data/", "a.txt", "/data/"},
        {"/data/", "/data/", "", "/data/"},
        {"/a.txt", "/", "a.txt", "/"},
        {"a.txt", "", "a.txt", "."},
        {"sub/ b ", "sub/", " b ", "sub/"},
        {"", "", "", "."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FolderPart(c.path), c.folder) << c.path;
        EXPECT_EQ(NamePart(c.path), c.name) << c.path;
        EXPECT_EQ(FolderToOpen(c.path), c.toOpen) << c.path;
    }
}

TEST(FilePath, WithTrailingSeparator)
{
    // Runs of trailing slashes collapse to one, slashes alone become "/", and the empty path stays
    // empty instead of becoming the root.
    EXPECT_EQ(WithTrailingSeparator("/data"), "/data/");
    EXPECT_EQ(WithTrailingSeparator("/data///"), "/data/");
    EXPECT_EQ(WithTrailingSeparator("///"), "/");
    EXPECT_EQ(WithTrailingSeparator(""), "");
}

TEST(FilePath, KindOfPathSeesAFileBehindAClosingSeparator)
{
    TempTree tree;
    const std::string file = tree.Write("file", "x");
    EXPECT_EQ(KindOfPath(tree.Folder()), PathKind::folder);
    EXPECT_EQ(KindOfPath(file), PathKind::other);
    // A slash after a file name still counts as other, not as a folder and not as missing.
    EXPECT_EQ(KindOfPath(file + "/"), PathKind::other);
    EXPECT_EQ(KindOfPath(tree.PathOf("none")), PathKind::missing);
    EXPECT_EQ(KindOfPath(""), PathKind::missing);
}

TEST(FilePath, CreateFolderWithParentsMakesEveryMissingFolderWithTheMode)
{
    TempTree tree;
    // Under umask 022 the default mode yields 0755. The explicit 0700 applies to the created
    // parent p as well as to q.
    const mode_t oldMask = ::umask(022);
    EXPECT_EQ(CreateFolderWithParents(tree.PathOf("a/b/c/")), 0);
    EXPECT_EQ(CreateFolderWithParents(tree.PathOf("p/q"), 0700), 0);
    ::umask(oldMask);

    EXPECT_EQ(fs::status(tree.PathOf("a/b")).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(tree.PathOf("a/b/c")).permissions(), fs::perms(0755));
    EXPECT_EQ(fs::status(tree.PathOf("p")).permissions(), fs::perms(0700));
    EXPECT_EQ(fs::status(tree.PathOf("p/q")).permissions(), fs::perms(0700));
    // There already: nothing to do, no error.
    EXPECT_EQ(CreateFolderWithParents(tree.PathOf("a/b")), 0);
}

TEST(FilePath, CreateFolderWithParentsStopsAtAFile)
{
    TempTree tree;
    tree.Write("a/file", "x");
    // A file at the path or on the way there answers ENOTDIR, and the file is left in place.
    EXPECT_EQ(CreateFolderWithParents(tree.PathOf("a/file")), ENOTDIR);
    EXPECT_EQ(CreateFolderWithParents(tree.PathOf("a/file/below/deeper")), ENOTDIR);
    EXPECT_TRUE(fs::is_regular_file(tree.PathOf("a/file")));
}
