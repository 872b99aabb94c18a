#include "platform/FolderEntry.h"

#include "support/ChildProcess.h"
#include "support/HiddenSystemCall.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/syscall.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Hides openat2 from the calling process: the kernel answers ENOSYS, as
// kernels before 5.6 do.
bool HideOpenat2()
{
    return HideSystemCall(SYS_openat2) && ::syscall(SYS_openat2, AT_FDCWD, "/", nullptr, 0) == -1 && errno == ENOSYS;
}

ClFileIdentity IdentityAt(const std::string& path)
{
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return IdentityOf(status);
}

class FolderEntryTest : public ::testing::Test {
protected:
    FolderEntryTest()
    {
        m_file = m_tree.Write("a/b/file.txt", "x");
        m_tree.Write("a/plain", "a file where a folder would be");
        fs::create_directory_symlink(m_tree.PathOf("a/b"), m_tree.PathOf("link"));
        fs::create_symlink(m_file, m_tree.PathOf("a/b/file-link"));
    }

    // The number of cases whose answers differ from what is expected, each
    // named on the error stream.
    int CountWrongAnswers() const
    {
        const ClFileIdentity file = IdentityAt(m_file);
        struct {
            std::string path;
            int openError;
            int check;
        } const cases[] = {
            {m_file, 0, 0},
            {m_tree.PathOf("a/b/../b/./file.txt"), 0, 0},
            {m_tree.PathOf("link/file.txt"), ELOOP, ELOOP},
            {m_tree.PathOf("a/plain/file.txt"), ENOTDIR, ENOTDIR},
            {m_tree.PathOf("a/missing/file.txt"), ENOENT, ENOENT},
            {m_tree.PathOf("a/b/missing.txt"), 0, ENOENT},
            {m_tree.PathOf("a/b/file-link"), 0, ESTALE},
            {m_tree.PathOf("a/b"), 0, ESTALE},
        };
        int wrong = 0;
        for (const auto& c : cases) {
            const ClFolderEntry entry(c.path);
            // A link on the way is ELOOP in one call, ENOTDIR one component at a time.
            const auto same = [](int got, int expected) {
                return got == expected || (expected == ELOOP && got == ENOTDIR);
            };
            if (!same(entry.OpenError(), c.openError) || !same(entry.Check(file), c.check)) {
                ADD_FAILURE() << c.path << ": " << entry.OpenError() << ", " << entry.Check(file);
                ++wrong;
            }
        }
        return wrong;
    }

    TempTree m_tree;
    std::string m_file;
};

TEST_F(FolderEntryTest, ReachesTheFileOnlyThroughRealFolders)
{
    EXPECT_EQ(CountWrongAnswers(), 0);
}

TEST_F(FolderEntryTest, KernelsWithoutOpenat2AnswerTheSame)
{
    const int wrong = RunInChild(HideOpenat2, [this] { return CountWrongAnswers(); });
    if (wrong == kNoChild)
        GTEST_SKIP() << "cannot hide openat2 here";
    EXPECT_EQ(wrong, 0);
}

TEST_F(FolderEntryTest, UnlinkRemovesOnlyTheFileItWasToldOf)
{
    const ClFileIdentity file = IdentityAt(m_file);
    const std::string other = m_tree.Write("a/b/other.txt", "y");

    EXPECT_EQ(ClFolderEntry(other).Unlink(file), ESTALE);
    EXPECT_NE(ClFolderEntry(m_tree.PathOf("link/file.txt")).Unlink(file), 0);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_TRUE(fs::exists(m_file));

    EXPECT_EQ(ClFolderEntry(m_file).Unlink(file), 0);
    EXPECT_FALSE(fs::exists(m_file));
}

TEST(ResolvedFoldersTest, PathsBelowANamedLinkAreReachedWhereItLedAtTheStart)
{
    // home -> real, and home/disk -> elsewhere: a home folder that is a link,
    // and a folder in it linked to another place.
    TempTree tree;
    const std::string far = tree.Write("elsewhere/x.txt", "x");
    tree.Write("real/a.txt", "a");
    fs::create_directory_symlink(tree.PathOf("real"), tree.PathOf("home"));
    fs::create_directory_symlink(tree.PathOf("elsewhere"), tree.PathOf("home/disk"));
    const ClResolvedFolders folders(
        {tree.PathOf("home"), tree.PathOf("home/disk/"), tree.PathOf("missing"), tree.PathOf("real")});
    // The links change afterwards: what was resolved at the start stands.
    fs::remove(tree.PathOf("home"));
    fs::create_directory_symlink(tree.PathOf("elsewhere"), tree.PathOf("home"));

    const std::string real = fs::canonical(tree.Root()).string();
    const struct {
        std::string path;
        std::string resolved;
    } cases[] = {
        {tree.PathOf("home/disk/x.txt"), real + "/elsewhere/x.txt"},
        {tree.PathOf("home/a.txt"), real + "/real/a.txt"},
        {tree.PathOf("homely/a.txt"), tree.PathOf("homely/a.txt")},
        {tree.PathOf("missing/a.txt"), tree.PathOf("missing/a.txt")},
        {"/elsewhere/x.txt", "/elsewhere/x.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folders.Resolve(c.path), c.resolved) << c.path;

    // Through the resolved place the file is reached; a link below stays refused.
    EXPECT_EQ(ClFolderEntry(folders.Resolve(tree.PathOf("home/disk/x.txt"))).Check(IdentityAt(far)), 0);
    EXPECT_NE(ClFolderEntry(tree.PathOf("home/disk/x.txt")).OpenError(), 0);
}

} // namespace
