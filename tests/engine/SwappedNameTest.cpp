// A name that changes hands with a named pipe while the file behind it is
// read: every reader reads the file it opened and looked at, so no read waits
// on the pipe, and every scan ends.

#include "engine/ComparisonMethods.h"
#include "engine/Crc32Core.h"
#include "engine/Crc32FileReading.h"
#include "engine/KeyDigest.h"
#include "engine/ScanEngine.h"
#include "platform/FileHandle.h"
#include "support/FolderScan.h"
#include "support/NameSwapper.h"
#include "support/TempTree.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>
#include <string>
#include <thread>

namespace {

constexpr auto kWatchdog = std::chrono::seconds(20);

// The name of the two that holds the pipe now, or "" when neither does.
std::string PipeAmong(const std::string& one, const std::string& other)
{
    for (const std::string& name : {one, other}) {
        struct stat status {};
        if (::lstat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode))
            return name;
    }
    return {};
}

// Ends the wait of a reader caught opening the pipe: a writer comes and goes,
// so the reader's open returns and it reads an empty file. A test that needs
// this has already failed; this only keeps it from hanging.
void ReleaseReadersOfPipe(const std::string& pipe)
{
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer >= 0)
        ::close(writer);
}

std::set<std::string> ResultPaths(const ClScanEngine& engine)
{
    std::set<std::string> paths;
    for (const auto& record : engine.m_results)
        paths.insert(record->GetPath());
    return paths;
}

std::set<std::string> UnreadPaths(const ClScanEngine& engine)
{
    std::set<std::string> paths;
    for (const auto& unread : engine.GetWalkTrace().FirstPaths())
        paths.insert(unread.path);
    return paths;
}

} // namespace

TEST(SwappedNameTest, TheStreamReadsTheFileItOpenedNotWhatItsNameHoldsNow)
{
    TempTree tree;
    const std::string content(4096, 's');
    const std::string path = tree.Write("file", content);
    const std::string pipe = tree.PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    ASSERT_TRUE(file.IsOpen());
    // After the look, the pipe takes the file's name.
    ASSERT_EQ(std::rename(pipe.c_str(), path.c_str()), 0);

    ClKeyDigest digest({nullptr, false, false});
    auto read = std::async(std::launch::async, [&] { return FeedOpenFile(file, ClReadWay::Stream, digest); });
    const bool ended = read.wait_for(kWatchdog) == std::future_status::ready;
    if (!ended)
        ReleaseReadersOfPipe(path);
    ASSERT_TRUE(ended) << "the stream waited on the pipe now at the file's name";
    EXPECT_EQ(read.get(), 0);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
    EXPECT_EQ(digest.Crc32(), ~Crc32UpdateBytewise(kCrc32SliceTables[0], 0xFFFFFFFFu, bytes, content.size()));
}

TEST(SwappedNameTest, EveryScanEndsWhileANameChangesHandsWithAPipe)
{
    // Two equal files; the name of one of them is exchanged with a pipe's
    // beside it all through the scans. Each scan tells each name it kept from
    // the walk as read whole (grouped with the twin) or as not read.
    constexpr int kScansPerMethod = 12;
    TempTree tree;
    if (!CanExchangeNames(tree))
        GTEST_SKIP() << "this file system cannot exchange two names";
    const std::string content(4096, 'x');
    const std::string twin = tree.Write("twin", content);
    const std::string swapped = tree.Write("swapped", content);
    const std::string pipe = tree.PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    NameSwapper swapper(swapped, pipe);

    for (int method = 0; method <= kMethodBinary; ++method) {
        for (int run = 0; run < kScansPerMethod; ++run) {
            SCOPED_TRACE("method " + std::to_string(method) + ", scan " + std::to_string(run));
            FolderScan scan(tree.Folder(), method);
            ClScanEngine& engine = scan.engine;
            ASSERT_TRUE(engine.StartWorker());
            const bool ended = WaitUntil([&] { return engine.IsIdle(); }, kWatchdog);
            if (!ended) {
                swapper.Stop();
                engine.Stop();
                while (!engine.IsIdle()) {
                    ReleaseReadersOfPipe(PipeAmong(swapped, pipe));
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            engine.WaitForWorker();
            ASSERT_TRUE(ended) << "the scan did not end";

            const std::set<std::string> results = ResultPaths(engine);
            const std::set<std::string> unread = UnreadPaths(engine);
            std::size_t told = 0;
            for (const std::string& name : {swapped, pipe}) {
                EXPECT_FALSE(results.count(name) && unread.count(name)) << name;
                told += results.count(name) + unread.count(name);
            }
            // The twin is always walked; any other name walked is told one way or the other.
            EXPECT_EQ(static_cast<long>(told) + 1, static_cast<long>(engine.m_statistics.m_filesWalked));
            if (!results.empty()) {
                EXPECT_TRUE(results.count(twin));
                for (const auto& record : engine.m_results)
                    EXPECT_EQ(record->m_group, 1) << record->GetPath();
            }
        }
    }
    swapper.Stop();
    EXPECT_GT(swapper.Swaps(), 0);
}
