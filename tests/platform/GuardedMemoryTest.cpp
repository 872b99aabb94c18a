/*
 * Reads a memory-mapped file through ConsumeMappedMemory, which passes the mapped bytes to a
 * callback with a context pointer and returns whether the whole read finished. It also checks
 * which paths ClFileHandle::OpenForReading accepts. A file of bytes all equal to 1 is opened,
 * mapped with ClMappedView and summed, so a full read gives a sum equal to the file's size. A file
 * truncated under its mapping must give a false return on every call, not a crash.
 */
#include "platform/FileHandle.h"
#include "platform/GuardedMemory.h"
#include "platform/MappedView.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

// The callback for ConsumeMappedMemory: the context is the address of a std::uint64_t running
// total, and each byte of the block is added to it.
void SumBytes(void* context, const std::uint8_t* data, std::size_t size)
{
    auto& sum = *static_cast<std::uint64_t*>(context);
    for (std::size_t i = 0; i < size; ++i)
        sum += data[i];
}

// Every byte is 1, so the byte sum equals the size: 3 * 4096 + 5 bytes sum to 12293.
std::string WriteFile(TempTree& tree, std::size_t size)
{
    return tree.Write("mapped.bin", std::string(size, '\x01'));
}

} // namespace

TEST(GuardedMemoryTest, ReadsAMappedFileWhole)
{
    TempTree tree;
    // Three whole pages and five bytes, so the last mapped page is only partly filled by the file.
    const std::string path = WriteFile(tree, 3 * 4096 + 5);
    // Starts at -1 so that the check for 0 shows OpenForReading actually wrote the error.
    int error = -1;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    ASSERT_TRUE(file.IsOpen());
    EXPECT_EQ(error, 0);
    ClMappedView view;
    ASSERT_EQ(view.Map(file.Descriptor(), 0, 3 * 4096 + 5), 0);
    std::uint64_t sum = 0;
    EXPECT_TRUE(ConsumeMappedMemory(view.Data(), view.Size(), &SumBytes, &sum));
    EXPECT_EQ(sum, 3u * 4096 + 5);
}

TEST(GuardedMemoryTest, AFileShortenedWhileMappedIsAFailedReadNotACrash)
{
    TempTree tree;
    const std::size_t size = 16 * 4096;
    const std::string path = WriteFile(tree, size);
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    ASSERT_TRUE(file.IsOpen());
    ClMappedView view;
    ASSERT_EQ(view.Map(file.Descriptor(), 0, size), 0);
    // After truncation to zero, every mapped page lies past the end of the file, and touching such
    // a page raises SIGBUS on Linux.
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    std::uint64_t sum = 0;
    EXPECT_FALSE(ConsumeMappedMemory(view.Data(), view.Size(), &SumBytes, &sum));
    // The thread goes on working normally afterwards, and fails again the same way.
    EXPECT_FALSE(ConsumeMappedMemory(view.Data(), view.Size(), &SumBytes, &sum));
}

TEST(FileHandleTest, OpeningAMissingFileGivesItsError)
{
    TempTree tree;
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(tree.PathOf("missing"), error);
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(error, ENOENT);
}

TEST(FileHandleTest, OnlyARegularFileOpens)
{
    TempTree tree;
    const std::string file = tree.Write("file", "x");
    const std::string link = tree.PathOf("link");
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    // Each path with the error OpenForReading must report; 0 means it opens. The device, the
    // folder and the symbolic link are all refused, so a link is not followed even when it points
    // to a regular file.
    const struct {
        std::string path;
        int error;
    } cases[] = {
        {"/dev/null", EINVAL},
        {tree.MakeFolder("folder"), EISDIR},
        {link, ELOOP},
        {file, 0},
    };
    for (const auto& c : cases) {
        // -1 again, so the regular-file case shows the error being reset to 0.
        int error = -1;
        const ClFileHandle file = ClFileHandle::OpenForReading(c.path, error);
        EXPECT_EQ(file.IsOpen(), c.error == 0) << c.path;
        EXPECT_EQ(error, c.error) << c.path;
    }
}
