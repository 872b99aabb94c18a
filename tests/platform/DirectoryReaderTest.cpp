/*
 * Tests the directory reader against real files in a temporary tree. It checks which entry kinds a
 * listing keeps, and the sizes and timestamps it reports, counted in 100-nanosecond ticks since
 * 1601. It checks failure on paths that are no readable folder, reading a single path as an entry,
 * and folder identity and ancestry by device and inode whatever the spelling. It also checks that
 * a read spread over helper threads gives the same entries in the same order as a plain read. The
 * last test checks that the parallel runner calls each item exactly once before ForEach returns.
 */
#include "platform/DirectoryReader.h"
#include "platform/ParallelRunner.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>

namespace {

// Collects a listing into a map keyed by name, which sorts the names. EXPECT rather than ASSERT
// lets an unreadable folder yield an empty map and the test carry on. The size check makes a
// duplicate name in the listing fail instead of being silently merged.
std::map<std::string, DirectoryEntry> ReadByName(const std::string& folder)
{
    std::vector<DirectoryEntry> entries;
    EXPECT_TRUE(ReadDirectory(folder, entries));
    std::map<std::string, DirectoryEntry> byName;
    for (auto& entry : entries)
        byName[entry.name] = entry;
    EXPECT_EQ(byName.size(), entries.size()) << "each name once";
    return byName;
}

// A listening Unix socket bound at the path; closed when the test ends.
class SocketFile {
public:
    // Binding creates a socket file at the path, giving the tree an entry of that kind. Copying
    // one byte less than sun_path into the zeroed address keeps it NUL-terminated. A failed
    // socket() leaves m_fd negative and Bound() false.
    explicit SocketFile(const std::string& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        m_bound = m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    // Closing the descriptor leaves the socket file itself in the folder.
    ~SocketFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Copies are deleted so that only one object ever closes the descriptor.
    SocketFile(const SocketFile&) = delete;
    SocketFile& operator=(const SocketFile&) = delete;
    bool Bound() const { return m_bound; }

private:
    // Negative when socket() failed, in which case the destructor skips close.
    int m_fd;
    bool m_bound = false;
};

// The current wall-clock time truncated to whole seconds, converted to the reader's tick count so
// it can be compared with entry timestamps.
std::uint64_t NowAsFileTime()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return UnixTimeToFileTime(std::chrono::duration_cast<std::chrono::seconds>(now).count(), 0);
}

} // namespace

TEST(DirectoryReader, ReportsDotsFoldersAndRegularFilesOnly)
{
    // Besides a regular file, a hidden file and a folder, the tree holds links to a file, to a
    // folder and to nothing, a named pipe and a socket. None of the extras may appear in the
    // listing, and the folder link is not reported as a folder.
    TempTree tree;
    tree.Write("plain.txt", "12345");
    tree.Write(".hidden", "x");
    tree.MakeFolder("sub");
    ASSERT_EQ(::symlink(tree.PathOf("plain.txt").c_str(), tree.PathOf("link-to-file").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("sub").c_str(), tree.PathOf("link-to-folder").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("gone").c_str(), tree.PathOf("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.PathOf("pipe").c_str(), 0600), 0);
    SocketFile socket(tree.PathOf("sock"));
    ASSERT_TRUE(socket.Bound());

    const auto entries = ReadByName(tree.Root().string());

    std::vector<std::string> names;
    for (const auto& [name, entry] : entries)
        names.push_back(name);
    // The map orders names byte by byte, so "." and ".." come first and ".hidden" sorts before the
    // lowercase names.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "plain.txt", "sub"}));
    EXPECT_TRUE(entries.at(".").IsFolder());
    EXPECT_TRUE(entries.at(".").IsDots());
    EXPECT_TRUE(entries.at("..").IsDots());
    EXPECT_TRUE(entries.at("sub").IsFolder());
    EXPECT_FALSE(entries.at("sub").IsDots());
    EXPECT_FALSE(entries.at("plain.txt").IsFolder());
    EXPECT_EQ(entries.at("plain.txt").size, 5u);
    EXPECT_EQ(entries.at(".hidden").size, 1u);
}

TEST(DirectoryReader, GivesLastWriteAndCreationTimes)
{
    TempTree tree;
    const std::string file = tree.Write("dated.bin", "abc");
    // 2020-01-02 03:04:05.1234567 UTC.
    const timespec times[2] = {{1577934245, 123456700}, {1577934245, 123456700}};
    // Flags 0 set both access and modification time on the file, following links, with the
    // nanoseconds kept.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    const auto entry = ReadByName(tree.Root().string()).at("dated.bin");

    // 1577934245 s * 10^7 = 15779342450000000 ticks, plus 116444736000000000 ticks from 1601 to
    // 1970, plus 123456700 ns / 100 = 1234567 ticks, gives 132224078451234567.
    EXPECT_EQ(entry.lastWritten, 132224078451234567u);
    // The file was made just now: its birth (or status change) time says so.
    const std::uint64_t now = NowAsFileTime();
    // One minute in 100-nanosecond ticks; the creation time only has to lie within a minute of now
    // either way.
    const std::uint64_t minute = 60u * 10'000'000u;
    EXPECT_GT(entry.created + minute, now);
    EXPECT_LT(entry.created, now + minute);
}

TEST(DirectoryReader, ConvertsUnixTimes)
{
    // Time 0 is 11644473600 s after 1601, times 10^7 ticks. One second and 999 ns add 10000000
    // ticks plus 9, the nanoseconds truncated to whole ticks. Times at or before 1601 clamp to 0
    // instead of wrapping.
    EXPECT_EQ(UnixTimeToFileTime(0, 0), 116444736000000000u);
    EXPECT_EQ(UnixTimeToFileTime(1, 999), 116444736010000009u);
    EXPECT_EQ(UnixTimeToFileTime(-11644473600LL, 0), 0u);
    EXPECT_EQ(UnixTimeToFileTime(-11644473601LL, 0), 0u) << "before 1601 stays at the start";
}

TEST(DirectoryReader, FailsOnWhatIsNoReadableFolder)
{
    TempTree tree;
    const std::string file = tree.Write("file.txt", "x");
    std::vector<DirectoryEntry> entries;
    // A missing path, a regular file and an empty path all fail, and the failed reads leave the
    // output empty.
    EXPECT_FALSE(ReadDirectory(tree.PathOf("missing"), entries));
    EXPECT_FALSE(ReadDirectory(file, entries));
    EXPECT_FALSE(ReadDirectory("", entries));
    EXPECT_TRUE(entries.empty());
    // Root ignores folder permissions, so the mode-0 folder can only be expected to fail for other
    // users.
    if (::geteuid() != 0) {
        const std::string locked = tree.MakeFolder("locked");
        ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
        EXPECT_FALSE(ReadDirectory(locked, entries));
    }
}

TEST(DirectoryReader, ReadsOnePathAsAnEntry)
{
    TempTree tree;
    const std::string file = tree.Write("one/file.txt", "hello");
    ASSERT_EQ(::symlink(file.c_str(), tree.PathOf("link").c_str()), 0);

    // The entry's name is the last path component.
    const auto entry = ReadEntry(file);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name, "file.txt");
    EXPECT_EQ(entry->size, 5u);
    EXPECT_FALSE(entry->IsFolder());

    // A trailing slash is dropped when the name is taken.
    const auto folder = ReadEntry(tree.PathOf("one") + "/");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->name, "one");
    EXPECT_TRUE(folder->IsFolder());

    // A link gives no entry even though its target is a regular file.
    EXPECT_FALSE(ReadEntry(tree.PathOf("link")));
    EXPECT_FALSE(ReadEntry(tree.PathOf("missing")));
}

TEST(DirectoryReader, FolderIdentityIgnoresTheSpelling)
{
    TempTree tree;
    const std::string folder = tree.MakeFolder("a/b");
    tree.MakeFolder("c");
    ASSERT_EQ(::symlink(folder.c_str(), tree.PathOf("link").c_str()), 0);
    const std::string file = tree.Write("f.txt", "x");

    // Identity is the device and inode pair, so a trailing slash, a ".." detour and a link to the
    // folder must all match the plain path.
    const auto direct = GetFolderIdentity(folder);
    ASSERT_TRUE(direct);
    for (const std::string& spelling :
         {folder + "/", tree.PathOf("c/../a/b"), tree.PathOf("link"), tree.PathOf("link") + "/"}) {
        const auto other = GetFolderIdentity(spelling);
        ASSERT_TRUE(other) << spelling;
        EXPECT_EQ(other->device, direct->device);
        EXPECT_EQ(other->inode, direct->inode) << spelling;
    }
    // Another folder differs in inode, and a file or a missing path has no folder identity.
    // IsExistingFolder, by contrast, follows the link.
    EXPECT_NE(GetFolderIdentity(tree.PathOf("c"))->inode, direct->inode);
    EXPECT_FALSE(GetFolderIdentity(file));
    EXPECT_FALSE(GetFolderIdentity(tree.PathOf("missing")));
    EXPECT_TRUE(IsExistingFolder(tree.PathOf("link")));
    EXPECT_FALSE(IsExistingFolder(file));
}

TEST(DirectoryReader, AncestryFollowsTheFileSystemNotTheSpelling)
{
    TempTree tree;
    const std::string folder = tree.MakeFolder("a/b/c");
    tree.MakeFolder("a/x");
    ASSERT_EQ(::symlink(tree.PathOf("a").c_str(), tree.PathOf("link").c_str()), 0);

    // Ancestry lists identities from the folder itself upward, one per level, so index 2 is "a"
    // and index 3 is the tree's folder.
    const auto ancestry = GetFolderAncestry(folder);
    // c, b, a, the tree's root and everything above it, up to "/".
    ASSERT_GE(ancestry.size(), 5u);
    EXPECT_EQ(ancestry[0], *GetFolderIdentity(folder));
    EXPECT_EQ(ancestry[2], *GetFolderIdentity(tree.PathOf("a")));
    EXPECT_EQ(ancestry[3], *GetFolderIdentity(tree.Folder()));
    EXPECT_EQ(ancestry.back(), *GetFolderIdentity("/"));
    // Dots, doubled slashes, a ".." through a sibling and a link at the top must all give the same
    // chain, since parents are found on the file system and not by cutting the text.
    for (const std::string& spelling :
         {folder + "/", tree.PathOf("a/./b//c/"), tree.PathOf("a/x/../b/c"), tree.PathOf("link/b/c")})
        EXPECT_EQ(GetFolderAncestry(spelling), ancestry) << spelling;
    EXPECT_TRUE(GetFolderAncestry(tree.PathOf("missing")).empty());
    EXPECT_TRUE(GetFolderAncestry(tree.Write("file", "x")).empty());
}

TEST(DirectoryReader, HelpersGiveTheSameEntriesInTheSameOrder)
{
    // Many files and folders give the three helpers work to share. The links and the pipe check
    // that both ways of reading skip them alike.
    TempTree tree;
    for (int i = 0; i < 150; ++i)
        tree.Write("file-" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'x'));
    for (int i = 0; i < 5; ++i)
        tree.MakeFolder("folder-" + std::to_string(i));
    ASSERT_EQ(::symlink(tree.PathOf("file-1").c_str(), tree.PathOf("link").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("gone").c_str(), tree.PathOf("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.PathOf("pipe").c_str(), 0600), 0);

    // Entries already in the list stay in front of the folder's.
    std::vector<DirectoryEntry> alone(1);
    alone.front().name = "before";
    std::vector<DirectoryEntry> helped = alone;
    ASSERT_TRUE(ReadDirectory(tree.Root().string(), alone));
    ClParallelRunner helpers(3);
    int error = 0;
    // OpenFolder signals failure with a negative descriptor and the errno value in error.
    // ReadDirectoryAt returns 0 or an errno value, which strerror turns into text.
    const int folder = OpenFolder(tree.Root().string(), true, error);
    ASSERT_GE(folder, 0) << std::strerror(error);
    const int listed = ReadDirectoryAt(folder, helped, &helpers, nullptr);
    ::close(folder);
    ASSERT_EQ(listed, 0) << std::strerror(listed);

    // One pre-existing entry, "." and "..", 150 files and 5 folders; the two links and the pipe
    // are left out.
    ASSERT_EQ(alone.size(), 1u + 2u + 150u + 5u);
    ASSERT_EQ(helped.size(), alone.size());
    EXPECT_EQ(helped.front().name, "before");
    for (std::size_t i = 0; i < alone.size(); ++i) {
        EXPECT_EQ(helped[i].name, alone[i].name) << i;
        EXPECT_EQ(helped[i].kind, alone[i].kind) << alone[i].name;
        EXPECT_EQ(helped[i].size, alone[i].size) << alone[i].name;
        EXPECT_EQ(helped[i].lastWritten, alone[i].lastWritten) << alone[i].name;
        EXPECT_EQ(helped[i].created, alone[i].created) << alone[i].name;
    }
}

TEST(ParallelRunner, RunsEveryItemOfEveryJobOnceBeforeReturning)
{
    // With zero helpers every item must still run. Counts from 0 to 299 include an empty job.
    // Atomic counters let helper threads increment without a data race. Expecting exactly 1 per
    // item catches both skipped and repeated items.
    for (const unsigned helperCount : {0u, 1u, 3u}) {
        ClParallelRunner runner(helperCount);
        // Many short jobs one after the other: a helper that wakes late must
        // find nothing left of the job it woke for.
        for (std::size_t count = 0; count < 300; ++count) {
            std::vector<std::atomic<int>> calls(count);
            runner.ForEach(count, [&calls](std::size_t i) { ++calls[i]; });
            for (std::size_t i = 0; i < count; ++i)
                ASSERT_EQ(calls[i].load(), 1) << helperCount << " helpers, item " << i << " of " << count;
        }
    }
}
