/*
 * Tests the path splitting and folder creation helpers. The name is the text after the last
 * separator, and the folder prefix keeps that separator; surrounding spaces are trimmed first.
 * CreateDirectoryTree makes the folders of a path up to its last separator. CreateFolderPath makes
 * a whole folder path, returns true only when it created something, and has an overload that
 * reports an errno reason.
 */
#include "engine/FileInfo.h"
#include "engine/PathHelpers.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(PathHelpers, NameAndFolderPieces)
{
    struct Case {
        std::string path, name, folder;
    };
    // "a.txt" has no separator, so its folder prefix is the whole path; " /data/a.txt " is trimmed
    // before it is split.
    const Case cases[] = {
        {"/data/a.txt", "a.txt", "/data/"},
        {"a.txt", "a.txt", "a.txt"},
        {"/data/", "", "/data/"},
        {" /data/a.txt ", "a.txt", "/data/"},
        {"/", "", "/"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFileNameFromPath(c.path), c.name) << c.path;
        EXPECT_EQ(GetFileFolderPrefix(c.path), c.folder) << c.path;
    }
}

TEST(PathHelpers, FileInfoKeepsThePiecesOfItsPath)
{
    ClFileInfo info;
    info.SetPath("/home/me/My Files/report 1.doc");
    EXPECT_EQ(info.GetPath(), "/home/me/My Files/report 1.doc");
    EXPECT_EQ(info.GetName(), "report 1.doc");
    EXPECT_EQ(info.GetFolder(), "/home/me/My Files/");
    // A second SetPath replaces every piece. Here the name and the last folder share the text "x",
    // which checks that they are split at the right separator.
    info.SetPath("/x/x");
    EXPECT_EQ(info.GetName(), "x");
    EXPECT_EQ(info.GetFolder(), "/x/");
    // SetPath leaves a new record valid, unchecked and in group 0.
    EXPECT_TRUE(info.m_valid);
    EXPECT_FALSE(info.m_checked);
    EXPECT_EQ(info.m_group, 0);
}

TEST(PathHelpers, CreateDirectoryTreeCreatesMissingFoldersTopDown)
{
    TempTree tree;
    const std::string target = tree.MakeFolder("Target");
    // The target folder is read-only for others; that must not matter.
    ::chmod(target.c_str(), 0755);

    // The last component "a.txt" counts as a file name: its folders are made, but the file itself
    // is not.
    EXPECT_TRUE(CreateDirectoryTree(target + "X_Drive/Data/a.txt"));
    EXPECT_TRUE(fs::is_directory(target + "X_Drive/Data"));
    EXPECT_FALSE(fs::exists(target + "X_Drive/Data/a.txt"));

    // Without the closing separator the last name is a file name: nothing is made.
    EXPECT_TRUE(CreateDirectoryTree(target + "New"));
    EXPECT_FALSE(fs::exists(target + "New"));

    // A file where a folder should be.
    tree.Write("Target/blocker", "x");
    // A regular file inside the path makes the call fail, and nothing below it is created.
    EXPECT_FALSE(CreateDirectoryTree(target + "blocker/below/a.txt"));
    EXPECT_FALSE(fs::exists(target + "blocker/below"));
    // A file where the folder itself should be.
    EXPECT_FALSE(CreateDirectoryTree(target + "blocker/a.txt"));
    // Even with a trailing separator, the blocking file stays a file and the call fails.
    EXPECT_FALSE(CreateDirectoryTree(target + "blocker/"));
    EXPECT_TRUE(fs::is_regular_file(target + "blocker"));
}

TEST(PathHelpers, CreateFolderPathOnlyReportsNewFolders)
{
    TempTree tree;
    // An existing folder gives false because nothing was made; doubled trailing separators on an
    // existing path also give false.
    EXPECT_FALSE(CreateFolderPath(tree.Folder()));
    EXPECT_TRUE(CreateFolderPath(tree.PathOf("a/b/c")));
    EXPECT_TRUE(fs::is_directory(tree.PathOf("a/b/c")));
    EXPECT_FALSE(CreateFolderPath(tree.PathOf("a/b/c") + "//"));
    // A file of the folder's name is no folder made.
    tree.Write("a/file", "x");
    // A file with the folder's name, or a path through it, fails and leaves the file in place.
    EXPECT_FALSE(CreateFolderPath(tree.PathOf("a/file")));
    EXPECT_FALSE(CreateFolderPath(tree.PathOf("a/file/below")));
    EXPECT_TRUE(fs::is_regular_file(tree.PathOf("a/file")));
}

TEST(PathHelpers, CreateFolderPathTellsWhyTheFolderIsNotThere)
{
    TempTree tree;
    tree.Write("a/file", "x");
    struct Case {
        std::string folder;
        bool made;
        int error;
    };
    // The error is 0 both when the folder exists and when it was made, ENOTDIR when a file blocks
    // at any depth, and ENOENT for an empty path.
    const Case cases[] = {
        {tree.Folder(), false, 0},
        {tree.PathOf("new/deeper"), true, 0},
        {tree.PathOf("a/file"), false, ENOTDIR},
        {tree.PathOf("a/file/below/deeper"), false, ENOTDIR},
        {"", false, ENOENT},
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that every case sets the error, including those that succeed.
        int error = -1;
        EXPECT_EQ(CreateFolderPath(c.folder, error), c.made) << c.folder;
        EXPECT_EQ(error, c.error) << c.folder;
    }
}
