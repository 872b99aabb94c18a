#include "platform/FileMover.h"

#include "support/FileText.h"
#include "support/OtherFileSystem.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct timespec ModificationTime(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

TEST(FileMoverTest, RenamesWithinOneFileSystem)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "data");
    const std::string target = tree.MakeFolder("b") + "/file.txt";

    ASSERT_EQ(MoveFileNoReplace(source, target), 0);

    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFileText(target), "data");
}

TEST(FileMoverTest, ExistingTargetIsNeverReplaced)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "new");
    const std::string target = tree.Write("b/file.txt", "old");

    EXPECT_EQ(MoveFileNoReplace(source, target), EEXIST);
    EXPECT_EQ(RenameNoReplace(source, target), EEXIST);

    EXPECT_EQ(ReadFileText(source), "new");
    EXPECT_EQ(ReadFileText(target), "old");
}

TEST(FileMoverTest, MissingSourceOrTargetFolderFailsAndKeepsSource)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "data");

    EXPECT_EQ(MoveFileNoReplace(tree.PathOf("a/none.txt"), tree.PathOf("b.txt")), ENOENT);
    EXPECT_EQ(MoveFileNoReplace(source, tree.PathOf("no/such/folder/file.txt")), ENOENT);

    EXPECT_EQ(ReadFileText(source), "data");
}

class FileMoverAcrossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_other.Available())
            GTEST_SKIP() << "no second file system here";
    }

    TempTree m_tree;
    OtherFileSystem m_other{m_tree.Root()};
};

TEST_F(FileMoverAcrossTest, CopiesContentsModeAndTimeThenRemovesSource)
{
    const fs::path source = m_other.Root() / "big.bin";
    const std::string content(300000, 'k');
    std::ofstream(source, std::ios::binary) << content;
    // Bits the umask would take away must come through as well.
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    fs::permissions(source, mode);
    const struct timespec past = {1000000000, 123456789};
    const struct timespec times[2] = {past, past};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    const std::string target = m_tree.PathOf("big.bin");

    ASSERT_EQ(RenameNoReplace(source.string(), target), EXDEV);
    ASSERT_EQ(MoveFileNoReplace(source.string(), target), 0);

    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFileText(target), content);
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, mode);
    EXPECT_EQ(ModificationTime(target).tv_sec, past.tv_sec);
    EXPECT_EQ(ModificationTime(target).tv_nsec, past.tv_nsec);
}

TEST_F(FileMoverAcrossTest, ExistingTargetOnOtherSideIsNeverReplaced)
{
    const fs::path source = m_other.Root() / "file.txt";
    std::ofstream(source) << "new";
    const std::string target = m_tree.Write("file.txt", "old");

    EXPECT_EQ(MoveFileNoReplace(source.string(), target), EEXIST);

    EXPECT_EQ(ReadFileText(source), "new");
    EXPECT_EQ(ReadFileText(target), "old");
}

TEST_F(FileMoverAcrossTest, FolderIsNotCopied)
{
    const fs::path source = m_other.Root() / "folder";
    fs::create_directory(source);
    const std::string target = m_tree.PathOf("folder");

    EXPECT_NE(MoveFileNoReplace(source.string(), target), 0);

    EXPECT_TRUE(fs::is_directory(source));
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
