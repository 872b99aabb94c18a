/*
 * Exercises delete, recycle and move on real files in a temporary tree. Each source carries what a
 * scan recorded: path, size, last-write time, device, inode and status-change time. The cases
 * expect an operation to refuse any file that no longer matches its record, reporting ESTALE, and
 * still to act on the other files. Recycling goes to a trash folder under XDG_DATA_HOME, which the
 * fixture points into the tree. Move targets come from MakeMoveTarget, which mirrors the source's
 * folder path under a destination root. Results come back as one bool per source, in order, with
 * optional error codes.
 */
#include "app/FileOperations.h"

#include "support/ChildProcess.h"
#include "support/FileRecord.h"
#include "support/FileText.h"
#include "support/OtherFileSystem.h"
#include "support/RewriteInPlace.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// 2001-09-09 01:46:40.0000050 UTC, once as the file system stores it and once
// as the scan records it (100 ns since 1601).
constexpr struct timespec kScanTime = {1000000000, 5000};
// The trailing 50 hundred-nanosecond units match the 5000 ns of kScanTime. Since 100 ns is the
// recorded time's finest step, the "written 100 ns later" change is the smallest one that must
// still be noticed.
constexpr FileTime kScanFileTime = 126444736000000050ULL;

void SetModificationTime(const std::string& path, const struct timespec& time)
{
    const struct timespec times[2] = {time, time};
    // Both access and modification time are set. AT_SYMLINK_NOFOLLOW makes a link get its own
    // times and not its target's.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The file at `path` as the scan records it now, with the last-write time the
// scan recorded (the file's own, when the test set it to kScanTime).
ClFileOperationSource AsScanned(const std::string& path)
{
    // The record is read from the file as it is now; an inode of 0 is taken to mean nothing was
    // recorded at the path.
    const auto record = RecordOfPath(path);
    EXPECT_NE(record->m_inode, 0u) << "nothing the scan records at " << path;
    record->m_lastWritten = kScanFileTime;
    return MakeSource(*record);
}

// A file as a finished scan left it: which file, its size and last-write time recorded.
ClFileOperationSource ScannedFile(TempTree& tree, const std::string& relative, const std::string& content)
{
    const std::string path = tree.Write(relative, content);
    // Stamping the file with kScanTime before recording it makes the source match the disk
    // exactly, including the last-write time AsScanned puts in.
    SetModificationTime(path, kScanTime);
    return AsScanned(path);
}

bool Exists(const std::string& path)
{
    // Uses symlink_status so a link whose target is gone still counts as present.
    return fs::exists(fs::symlink_status(path));
}

ClFileOperationPaths PathsOf(std::initializer_list<ClFileOperationSource> sources)
{
    ClFileOperationPaths paths;
    paths.m_sources = sources;
    return paths;
}

// Permissions do not bind the super-user: run `body` in a child process that
// has given up that power (as "nobody"), or directly for anyone else. Returns
// the body's result, or kNoChild when no such child could be made.
int RunWithoutPrivileges(const std::function<int()>& body)
{
    // Any non-root user is bound by permissions already, so the body runs in this process.
    if (::geteuid() != 0)
        return body();
    constexpr uid_t kNobody = 65534;
    // The group is dropped before the user, because once setuid gives up root the process can no
    // longer change its group.
    return RunInChild([] { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }, body);
}

// What may happen to a checked file between the scan and the command.
struct ClChangeCase {
    const char* name;
    std::function<void(const std::string& path)> change;
};

// Each change keeps something at the path but alters what the scan recorded. The file may grow
// with its time put back, get a time one second or 100 ns later, or have its content rewritten
// with size and time restored. Or the path may be replaced by a folder or by a link to the moved
// file.
const ClChangeCase kChangesThatProtect[] = {
    {"grown",
     [](const std::string& p) {
         std::ofstream(p, std::ios::app) << "more";
         SetModificationTime(p, kScanTime);
     }},
    {"rewritten, same size",
     [](const std::string& p) {
         SetModificationTime(p, {kScanTime.tv_sec + 1, 0});
     }},
    {"written 100 ns later",
     [](const std::string& p) {
         SetModificationTime(p, {kScanTime.tv_sec, kScanTime.tv_nsec + 100});
     }},
    {"rewritten in place, size and time put back", RewriteInPlaceKeepingTimes},
    {"now a folder",
     [](const std::string& p) {
         fs::remove(p);
         fs::create_directory(p);
     }},
    {"now a link",
     [](const std::string& p) {
         const std::string other = p + ".real";
         fs::rename(p, other);
         fs::create_symlink(other, p);
     }},
};

class FileOperationsTest : public ::testing::Test {
protected:
    TempTree m_tree;
    // Recycled files land in m_trashFiles and never in the user's own trash. m_tree is declared
    // first, so it exists before PathOf is called here.
    ScopedEnvironment m_dataHome{"XDG_DATA_HOME", m_tree.PathOf("xdg-data")};
    fs::path m_trashFiles = m_tree.Root() / "xdg-data/Trash/files";
};

TEST_F(FileOperationsTest, AddSourceTakesWhatTheScanRecorded)
{
    ClFileInfo record;
    record.SetPath("/data/a.txt");
    record.m_size = 42;
    record.m_lastWritten = kScanFileTime;
    record.m_device = 7;
    record.m_inode = 99;
    record.m_statusChanged = kScanFileTime + 1;
    ClFileOperationPaths paths;

    // AddSource copies every recorded field into the new source and leaves the targets empty.
    paths.AddSource(record);

    ASSERT_EQ(paths.m_sources.size(), 1u);
    EXPECT_EQ(paths.m_sources[0].path, "/data/a.txt");
    EXPECT_EQ(paths.m_sources[0].size, 42u);
    EXPECT_EQ(paths.m_sources[0].lastWritten, kScanFileTime);
    EXPECT_EQ(paths.m_sources[0].device, 7u);
    EXPECT_EQ(paths.m_sources[0].inode, 99u);
    EXPECT_EQ(paths.m_sources[0].statusChanged, kScanFileTime + 1);
    EXPECT_TRUE(paths.m_targets.empty());
}

TEST_F(FileOperationsTest, PermanentDeleteRemovesUnchangedFiles)
{
    const auto first = ScannedFile(m_tree, "a/one.txt", "one");
    const auto second = ScannedFile(m_tree, "b/two.txt", "");

    // An empty file is deleted too, and a permanent delete must not create the trash folder.
    EXPECT_EQ(DeleteFilesWithShell(PathsOf({first, second}), true), (std::vector<bool>{true, true}));

    EXPECT_FALSE(Exists(first.path));
    EXPECT_FALSE(Exists(second.path));
    EXPECT_FALSE(fs::exists(m_trashFiles));
}

TEST_F(FileOperationsTest, RecycleMovesFilesIntoTheUsersTrash)
{
    const auto file = ScannedFile(m_tree, "a/one.txt", "one");

    EXPECT_EQ(DeleteFilesWithShell(PathsOf({file}), false), std::vector<bool>{true});

    EXPECT_FALSE(Exists(file.path));
    EXPECT_EQ(ReadFileText(m_trashFiles / "one.txt"), "one");
}

TEST_F(FileOperationsTest, FileChangedSinceTheScanIsLeftAlone)
{
    // Both modes are tried against all six changes, each in a fresh tree so leftovers from one
    // case cannot affect the next.
    for (const bool permanently : {true, false}) {
        for (const ClChangeCase& change : kChangesThatProtect) {
            SCOPED_TRACE(std::string(change.name) + (permanently ? ", delete" : ", recycle"));
            TempTree tree;
            const auto file = ScannedFile(tree, "dir/file.txt", "scanned");
            change.change(file.path);

            std::vector<int> why;
            EXPECT_EQ(DeleteFilesWithShell(PathsOf({file}), permanently, &why), std::vector<bool>{false});

            EXPECT_EQ(why, std::vector<int>{ESTALE});
            EXPECT_EQ(ReasonFileStayed(why[0]), "changed since the scan");
            EXPECT_TRUE(Exists(file.path));
        }
    }
}

TEST_F(FileOperationsTest, MoveLeavesChangedFileAlone)
{
    for (const ClChangeCase& change : kChangesThatProtect) {
        SCOPED_TRACE(change.name);
        TempTree tree;
        const auto file = ScannedFile(tree, "dir/file.txt", "scanned");
        change.change(file.path);
        ClFileOperationPaths paths = PathsOf({file});
        // The target is computed but never created: a refused move must leave nothing at it.
        paths.m_targets.push_back(MakeMoveTarget(tree.PathOf("dest"), file.path));

        std::vector<int> why;
        EXPECT_EQ(MoveFilesWithShell(paths, &why), std::vector<bool>{false});

        EXPECT_EQ(why, std::vector<int>{ESTALE});
        EXPECT_TRUE(Exists(file.path));
        EXPECT_FALSE(Exists(paths.m_targets[0]));
    }
}

TEST_F(FileOperationsTest, VanishedFileCountsAsGoneAndOthersStillGo)
{
    const auto vanished = ScannedFile(m_tree, "a/vanished.txt", "v");
    const auto present = ScannedFile(m_tree, "a/present.txt", "p");
    // The file removed after the scan still reports true, since it is already gone, and the
    // present file is recycled in the same call.
    fs::remove(vanished.path);

    EXPECT_EQ(DeleteFilesWithShell(PathsOf({vanished, present}), false), (std::vector<bool>{true, true}));

    EXPECT_FALSE(Exists(present.path));
}

TEST_F(FileOperationsTest, FailedRecycleNeverFallsBackToDeleting)
{
    m_tree.Write("plain", "a file where the data folder would be");
    // A plain file stands at "plain", so "plain/data" cannot become a folder and no trash can be
    // made. The recycle then reports false, and the file keeps its content instead of being
    // deleted.
    ScopedEnvironment blocked("XDG_DATA_HOME", m_tree.PathOf("plain/data"));
    const auto file = ScannedFile(m_tree, "a/keep.txt", "keep");

    EXPECT_EQ(DeleteFilesWithShell(PathsOf({file}), false), std::vector<bool>{false});

    EXPECT_EQ(ReadFileText(file.path), "keep");
}

TEST_F(FileOperationsTest, OnlyNoSuchFileCountsAsGone)
{
    const std::string file = m_tree.Write("a/file.txt", "x");
    // Builds a source with a made-up record for `path`; no file at that path is expected to match
    // it.
    const auto missing = [](const std::string& path) {
        return ClFileOperationSource{path, 1, kScanFileTime, 1, 1, 1, {}};
    };

    // A plain file used as a folder, or a name too long to look up: the file
    // may well still exist, so it does not count as gone.
    EXPECT_EQ(DeleteFilesWithShell(
                  PathsOf({missing(m_tree.PathOf("a/missing.txt")), missing(m_tree.PathOf("missing-folder/file.txt")),
                           missing(file + "/below.txt"), missing(m_tree.Folder() + std::string(300, 'n'))}),
                  true),
              (std::vector<bool>{true, true, false, false}));
}

TEST_F(FileOperationsTest, FileInUnreadableFolderStaysAndDoesNotCountAsGone)
{
    const auto file = ScannedFile(m_tree, "locked/file.txt", "x");
    // The root keeps group and others search rights so the unprivileged child can reach into the
    // tree, while "locked" gets no rights at all, so nothing inside can be looked up or removed.
    fs::permissions(m_tree.Root(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(m_tree.PathOf("locked"), fs::perms::none);
    ClFileOperationPaths moves = PathsOf({file});
    moves.m_targets.push_back(m_tree.PathOf("moved.txt"));

    const int result = RunWithoutPrivileges([&] {
        // The three operations are tried in turn, and the chain stops at the first one that
        // reports the file gone; 1 means one of them did.
        const bool gone = DeleteFilesWithShell(PathsOf({file}), true)[0] ||
            DeleteFilesWithShell(PathsOf({file}), false)[0] || MoveFilesWithShell(moves)[0];
        return gone ? 1 : 0;
    });
    // Owner rights come back before any assertion or skip, so the tree can still be cleaned up
    // afterwards.
    fs::permissions(m_tree.PathOf("locked"), fs::perms::owner_all);

    if (result == kNoChild)
        GTEST_SKIP() << "cannot give up the super-user's rights here";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(ReadFileText(file.path), "x");
    EXPECT_FALSE(fs::exists(m_tree.PathOf("moved.txt")));
}

TEST_F(FileOperationsTest, MoveTargetMirrorsTheSourceFolderUnderTheRoot)
{
    struct {
        const char* root;
        const char* source;
        const char* target;
    } const cases[] = {
        {"dest/", "/data/photos/a.jpg", "dest/data/photos/a.jpg"},
        {"dest", "/data/photos/a.jpg", "dest/data/photos/a.jpg"},
        {"dest///", "/a.txt", "dest/a.txt"},
        {"dest/", "//twice/ b.txt ", "dest/twice/ b.txt "},
    };
    // Trailing slashes on the root and repeated leading slashes on the source collapse to one
    // separator, while spaces in names are kept. For example, "dest///" with "/a.txt" gives
    // "dest/a.txt".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        const std::string target = MakeMoveTarget(m_tree.PathOf(c.root), c.source);

        EXPECT_EQ(target, m_tree.PathOf(c.target));
        // MakeMoveTarget also creates the target's parent folder.
        EXPECT_TRUE(fs::is_directory(fs::path(target).parent_path()));
    }
}

TEST_F(FileOperationsTest, MoveRebuildsTheFolderPathUnderTheDestination)
{
    const auto file = ScannedFile(m_tree, "src/deep/a.txt", "a");
    ClFileOperationPaths paths = PathsOf({file});
    paths.m_targets.push_back(MakeMoveTarget(m_tree.PathOf("dest"), file.path));

    EXPECT_EQ(MoveFilesWithShell(paths), std::vector<bool>{true});

    EXPECT_FALSE(Exists(file.path));
    // The root followed by the absolute source path is where the moved file should sit.
    EXPECT_EQ(ReadFileText(m_tree.PathOf("dest") + file.path), "a");
}

TEST_F(FileOperationsTest, MoveNeverOverwritesAnExistingTarget)
{
    const auto file = ScannedFile(m_tree, "src/a.txt", "new");
    ClFileOperationPaths paths = PathsOf({file});
    paths.m_targets.push_back(MakeMoveTarget(m_tree.PathOf("dest"), file.path));
    // A file already at the target makes the move fail, and both files keep their content.
    std::ofstream(paths.m_targets[0]) << "old";

    EXPECT_EQ(MoveFilesWithShell(paths), std::vector<bool>{false});

    EXPECT_EQ(ReadFileText(file.path), "new");
    EXPECT_EQ(ReadFileText(paths.m_targets[0]), "old");
}

TEST_F(FileOperationsTest, MoveAcrossFileSystemsCopiesThenRemoves)
{
    // With a second file system, the 100000-byte body checks that the whole file is copied before
    // the source is removed.
    OtherFileSystem other(m_tree.Root());
    if (!other.Available())
        GTEST_SKIP() << "no second file system here";
    const std::string path = (other.Root() / "a.bin").string();
    const std::string content(100000, 'm');
    std::ofstream(path, std::ios::binary) << content;
    SetModificationTime(path, kScanTime);
    ClFileOperationPaths paths = PathsOf({AsScanned(path)});
    paths.m_targets.push_back(MakeMoveTarget(m_tree.PathOf("dest"), path));

    EXPECT_EQ(MoveFilesWithShell(paths), std::vector<bool>{true});

    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadFileText(m_tree.PathOf("dest") + path), content);
}

TEST_F(FileOperationsTest, CountTexts)
{
    // Each text is three lines in a fixed order: to be done, done, not done.
    EXPECT_EQ(FormatDeleteCounts(3, 2, 1),
              "Files to be deleted: 3\nFiles successfully deleted: 2\nFiles not deleted: 1");
    EXPECT_EQ(FormatMoveCounts(12, 0, 12), "Files to be moved: 12\nFiles successfully moved: 0\nFiles not moved: 12");
}

} // namespace
