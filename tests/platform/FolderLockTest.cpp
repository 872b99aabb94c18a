// The folder lock: runs take turns on a folder's own descriptor, and no name
// in or beside the folder can block it.

#include "platform/FolderLock.h"

#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

TEST(FolderLock, ALockHeldElsewhereIsWaitedForThenLeftAndAFreeOneIsTaken)
{
    TempTree tree;
    const std::string folder = tree.MakeFolder("settings");
    {
        // Another run: its own descriptor of the folder, locked.
        const ClFileDescriptor other(::open(folder.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_EQ(::flock(other.Get(), LOCK_EX), 0);
        EXPECT_FALSE(ClFolderLock(folder, 50).Held());
    }
    const ClFolderLock first(folder, 0);
    EXPECT_TRUE(first.Held());
    EXPECT_FALSE(ClFolderLock(folder, 0).Held());
}

TEST(FolderLock, WhatIsNoFolderGivesNoLockAndNeverBlocks)
{
    TempTree tree;
    const std::string pipe = tree.PathOf("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string file = tree.Write("file", "mine");
    for (const std::string& path : {pipe, file, tree.PathOf("missing")}) {
        SCOPED_TRACE(path);
        // A pipe opened to be read would block here for ever.
        EXPECT_FALSE(ClFolderLock(path, 0).Held());
    }
}

} // namespace
