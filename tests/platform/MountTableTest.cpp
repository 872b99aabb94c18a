/*
 * Tests FindMountPoint on mount-table text in the /proc/self/mountinfo layout, and on the live
 * table through an id from GetMountId.
 */
#include "platform/MountTable.h"

#include "platform/FileDescriptor.h"

#include <gtest/gtest.h>

#include <fcntl.h>

namespace {

TEST(MountTableTest, FindsTheMountPointOfAnIdWithItsEscapesUndone)
{
    // The escapes \040, \134 and \012 stand for a space, a backslash and a newline. The last line
    // has no trailing newline.
    const std::string table = "21 27 0:20 / /proc rw,relatime - proc proc rw\n"
                              "27 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                              "30 25 0:27 / /media/my\\040disk\\134x\\012 rw,relatime shared:4 - tmpfs tmpfs rw\n"
                              "301 25 0:27 /sub /mnt/last rw - tmpfs tmpfs rw";

    EXPECT_EQ(FindMountPoint(table, 27), "/");
    EXPECT_EQ(FindMountPoint(table, 30), "/media/my disk\\x\n");
    EXPECT_EQ(FindMountPoint(table, 301), "/mnt/last");
    // Id 3 is a prefix of "30" and "301" but matches neither, so ids are compared as whole fields;
    // no match gives "".
    EXPECT_EQ(FindMountPoint(table, 3), "");
    EXPECT_EQ(FindMountPoint("", 27), "");
}

TEST(MountTableTest, AFolderAtTheTopOfAMountIsThatMountsPoint)
{
    for (const char* folder : {"/", "/proc"}) {
        SCOPED_TRACE(folder);
        const ClFileDescriptor fd(::open(folder, O_PATH | O_DIRECTORY | O_CLOEXEC));
        std::uint64_t mountId = 0;
        ASSERT_EQ(GetMountId(fd.Get(), mountId), 0);
        // Only folders that are themselves mount points are used, so the lookup must give back the
        // folder's own path.
        EXPECT_EQ(FindMountPoint(mountId), folder);
    }
}

} // namespace
