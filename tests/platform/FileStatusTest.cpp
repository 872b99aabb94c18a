/*
 * Tests formatting permission bits as directory listings show them, and reading a file's size,
 * mode and owner without following a symbolic link.
 */
#include "platform/FileStatus.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(FileStatus, PermissionsReadAsListingsShowThem)
{
    // Special bits share the execute columns. Setuid shows 's' over the owner's x, setgid 'S'
    // where the group's x is missing, and sticky 't' with the others' x or 'T' without it.
    const std::pair<unsigned, const char*> cases[] = {
        {0644, "rw-r--r--"},  {0755, "rwxr-xr-x"},  {0, "---------"},     {04755, "rwsr-xr-x"},
        {02644, "rw-r-Sr--"}, {01777, "rwxrwxrwt"}, {01644, "rw-r--r-T"},
    };
    for (const auto& [mode, text] : cases)
        EXPECT_EQ(FormatPermissions(mode), text) << std::oct << mode;
}

TEST(FileStatus, ReadsSizeModeAndOwnerOfTheFileItselfNotALink)
{
    TempTree tree;
    const std::string path = tree.Write("f.txt", "hello");
    ::chmod(path.c_str(), 0640);
    const auto status = ReadFileStatus(path);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->size, 5u);
    EXPECT_EQ(status->mode, 0640u);
    EXPECT_TRUE(status->isRegularFile);
    EXPECT_FALSE(status->owner.empty());

    const std::string link = tree.PathOf("link");
    ASSERT_EQ(::symlink(path.c_str(), link.c_str()), 0);
    // The link's own status is read, so it is not a regular file; a missing path gives no value.
    EXPECT_FALSE(ReadFileStatus(link)->isRegularFile);
    EXPECT_FALSE(ReadFileStatus(tree.PathOf("missing")).has_value());
}

} // namespace
