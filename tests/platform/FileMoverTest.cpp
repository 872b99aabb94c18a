/*
 * Tests moving a file without ever replacing an existing target: by rename within one file system,
 * and by copying across to a second file system when one is available. Move opens the source as a
 * folder entry, records its identity from the status and passes both to MoveFileNoReplace, so the
 * source can be checked against what was opened. An optional hook called during the copy lets a
 * test change the source mid-copy. Cross-device tests skip when no second file system can be set
 * up.
 */
#include "platform/FileMover.h"

#include "platform/FolderEntry.h"

#include "support/FileText.h"
#include "support/OtherFileSystem.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <utility>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Returns the modification time with its nanoseconds; the stat result is not checked.
struct timespec ModificationTime(const fs::path& path)
{
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mtim;
}

// Moves the file at `source` as it is now.
int Move(const std::string& source, const std::string& target, const ClCopyHook& afterBlock = {})
{
    // An errno value from Status is returned as it is, before any move is tried.
    const ClFolderEntry entry(source);
    struct stat status {};
    if (const int error = entry.Status(status))
        return error;
    return MoveFileNoReplace(entry, IdentityOf(status), target, afterBlock);
}

// A bare rename relative to the current folder on both sides, used to see the plain rename answer
// such as EEXIST or EXDEV.
int Rename(const std::string& source, const std::string& target)
{
    return RenameNoReplace(AT_FDCWD, source, AT_FDCWD, target);
}

TEST(FileMoverTest, RenamesWithinOneFileSystem)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "data");
    const std::string target = tree.MakeFolder("b") + "/file.txt";

    ASSERT_EQ(Move(source, target), 0);

    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFileText(target), "data");
}

TEST(FileMoverTest, ExistingTargetIsNeverReplaced)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "new");
    const std::string target = tree.Write("b/file.txt", "old");

    // Both the full move and the bare rename answer EEXIST, and neither file changes.
    EXPECT_EQ(Move(source, target), EEXIST);
    EXPECT_EQ(Rename(source, target), EEXIST);

    EXPECT_EQ(ReadFileText(source), "new");
    EXPECT_EQ(ReadFileText(target), "old");
}

TEST(FileMoverTest, MissingSourceOrTargetFolderFailsAndKeepsSource)
{
    TempTree tree;
    const std::string source = tree.Write("a/file.txt", "data");

    // A missing source and a missing target folder both answer ENOENT; the target's folders are
    // not created.
    EXPECT_EQ(Move(tree.PathOf("a/none.txt"), tree.PathOf("b.txt")), ENOENT);
    EXPECT_EQ(Move(source, tree.PathOf("no/such/folder/file.txt")), ENOENT);

    EXPECT_EQ(ReadFileText(source), "data");
}

class FileMoverAcrossTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When the second file system cannot be provided, every test of this fixture is skipped.
        if (!m_other.Available())
            GTEST_SKIP() << "no second file system here";
    }

    // m_tree is declared first so it exists before m_other is built from its root.
    TempTree m_tree;
    OtherFileSystem m_other{m_tree.Root()};
};

TEST_F(FileMoverAcrossTest, CopiesContentsModeAndTimeThenRemovesSource)
{
    const fs::path source = m_other.Root() / "big.bin";
    const std::string content(300000, 'k');
    std::ofstream(source, std::ios::binary) << content;
    // Bits the umask would take away must come through as well.
    const fs::perms mode =
        fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    // fs::permissions sets the bits exactly, unaffected by the umask.
    fs::permissions(source, mode);
    const struct timespec past = {1000000000, 123456789};
    const struct timespec times[2] = {past, past};
    ASSERT_EQ(::utimensat(AT_FDCWD, source.c_str(), times, 0), 0);
    const std::string target = m_tree.PathOf("big.bin");

    // Rename first confirms the two paths are on different devices, so the following Move takes
    // the copying path.
    ASSERT_EQ(Rename(source.string(), target), EXDEV);
    ASSERT_EQ(Move(source.string(), target), 0);

    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(ReadFileText(target), content);
    // Masking with perms::all compares only the permission bits.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, mode);
    EXPECT_EQ(ModificationTime(target).tv_sec, past.tv_sec);
    EXPECT_EQ(ModificationTime(target).tv_nsec, past.tv_nsec);
}

TEST_F(FileMoverAcrossTest, ExistingTargetOnOtherSideIsNeverReplaced)
{
    const fs::path source = m_other.Root() / "file.txt";
    std::ofstream(source) << "new";
    const std::string target = m_tree.Write("file.txt", "old");

    EXPECT_EQ(Move(source.string(), target), EEXIST);

    EXPECT_EQ(ReadFileText(source), "new");
    EXPECT_EQ(ReadFileText(target), "old");
}

TEST_F(FileMoverAcrossTest, ASourceChangedWhileCopiedStaysAndTheCopyGoes)
{
    // Another program saves a new version while the old one is being copied:
    // by writing a new file and renaming it over the source, or in place.
    struct {
        const char* name;
        void (*save)(const fs::path& source);
    } const cases[] = {
        {"replaced by rename",
         [](const fs::path& source) {
             std::ofstream(source.string() + ".new", std::ios::binary) << "new version";
             fs::rename(source.string() + ".new", source);
         }},
        {"rewritten in place",
         [](const fs::path& source) { std::ofstream(source, std::ios::binary | std::ios::app) << "more"; }},
    };
    // The hook runs the save on its first call only. The mover must then answer ESTALE, leave no
    // copy at the target and keep the changed source.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path source = m_other.Root() / "saved.bin";
        std::ofstream(source, std::ios::binary) << std::string(300000, 'o');
        const std::string target = m_tree.PathOf("saved.bin");
        bool saved = false;
        const auto saveOnce = [&] {
            if (!std::exchange(saved, true))
                c.save(source);
        };

        EXPECT_EQ(Move(source.string(), target, saveOnce), ESTALE);

        EXPECT_TRUE(saved);
        EXPECT_FALSE(fs::exists(target));
        // The source held only 'o' bytes, so any other byte shows the new version is still there.
        EXPECT_NE(ReadFileText(source).find_first_not_of('o'), std::string::npos);
        // Removed so the next case starts from a fresh source.
        fs::remove(source);
    }
}

TEST_F(FileMoverAcrossTest, FolderIsNotCopied)
{
    const fs::path source = m_other.Root() / "folder";
    fs::create_directory(source);
    const std::string target = m_tree.PathOf("folder");

    // A folder is refused with some nonzero error, and both sides stay as they were.
    EXPECT_NE(Move(source.string(), target), 0);

    EXPECT_TRUE(fs::is_directory(source));
    EXPECT_FALSE(fs::exists(target));
}

} // namespace
