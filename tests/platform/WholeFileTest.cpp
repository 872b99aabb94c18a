// Reading a whole file only through what was looked at, and writing one
// through the links at its name: the link stays, and the file at the end of
// the chain is replaced, or made when it is not there yet.

#include "platform/WholeFile.h"

#include "platform/FileDescriptor.h"
#include "support/FileText.h"
#include "support/NameSwapper.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LinkCase {
    const char* what;
    // Lays out the tree; returns the file the save must land in, or "" when it must fail.
    std::function<std::string(TempTree&)> layOut;
    int error;
};

TEST(WriteFileReplacing, ALinkIsWrittenThroughAndStaysWhetherItsFileIsThereOrNot)
{
    const std::vector<LinkCase> cases = {
        {"to a file not yet made",
         [](TempTree& tree) {
             tree.MakeFolder("dotfiles");
             fs::create_symlink(tree.PathOf("dotfiles/settings.conf"), tree.PathOf("settings.conf"));
             return tree.PathOf("dotfiles/settings.conf");
         },
         0},
        {"relative, to a file not yet made",
         [](TempTree& tree) {
             tree.MakeFolder("dotfiles");
             fs::create_symlink("dotfiles/settings.conf", tree.PathOf("settings.conf"));
             return tree.PathOf("dotfiles/settings.conf");
         },
         0},
        {"through a second link to a file not yet made",
         [](TempTree& tree) {
             tree.MakeFolder("dotfiles");
             fs::create_symlink("../dotfiles/settings.conf", tree.MakeFolder("middle") + "/settings.conf");
             fs::create_symlink("middle/settings.conf", tree.PathOf("settings.conf"));
             return tree.PathOf("dotfiles/settings.conf");
         },
         0},
        {"to an existing file",
         [](TempTree& tree) {
             const std::string target = tree.Write("dotfiles/settings.conf", "old");
             fs::create_symlink(target, tree.PathOf("settings.conf"));
             return target;
         },
         0},
        {"to a file in a folder that is missing",
         [](TempTree& tree) {
             fs::create_symlink(tree.PathOf("missing/settings.conf"), tree.PathOf("settings.conf"));
             return std::string();
         },
         ENOENT},
        {"in a circle",
         [](TempTree& tree) {
             fs::create_symlink("other.conf", tree.PathOf("settings.conf"));
             fs::create_symlink("settings.conf", tree.PathOf("other.conf"));
             return std::string();
         },
         ELOOP},
        {"through a second link to a pipe",
         [](TempTree& tree) {
             ::mkfifo(tree.PathOf("pipe").c_str(), 0600);
             fs::create_symlink("pipe", tree.PathOf("middle"));
             fs::create_symlink("middle", tree.PathOf("settings.conf"));
             return std::string();
         },
         EEXIST},
    };
    for (const LinkCase& link : cases) {
        SCOPED_TRACE(link.what);
        TempTree tree;
        const std::string target = link.layOut(tree);
        const std::string name = tree.PathOf("settings.conf");
        const std::string linkText = fs::read_symlink(name).string();

        int error = 0;
        EXPECT_EQ(WriteFileReplacing(name, "new\n", error), link.error == 0);
        EXPECT_EQ(error, link.error);

        ASSERT_TRUE(fs::is_symlink(fs::symlink_status(name)));
        EXPECT_EQ(fs::read_symlink(name).string(), linkText);
        if (!target.empty()) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
            EXPECT_EQ(ReadFileText(name), "new\n");
        }
        // Nothing is left beside the name nor beside the file but what was laid out.
        for (const auto& entry : fs::recursive_directory_iterator(tree.Root()))
            EXPECT_EQ(entry.path().filename().string().rfind(".kelvaron-save-", 0), std::string::npos)
                << entry.path();
    }
}

// How often the device was opened since the watch began.
int OpensSeen(int watch)
{
    int opens = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            opens += (event->mask & IN_OPEN) != 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    return opens;
}

TEST(ReadWholeFile, ANameThatChangesHandsWithADeviceNeverOpensTheDevice)
{
    // Opening some devices already does something: the file's name is
    // exchanged with a device node's all through the reads, and the device is
    // never opened, whatever the name holds at the look or at the read.
    TempTree tree;
    if (!CanExchangeNames(tree))
        GTEST_SKIP() << "this file system cannot exchange two names";
    const std::string file = tree.Write("file", "content");
    const std::string device = tree.PathOf("device");
    if (::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0)
        GTEST_SKIP() << "no device node can be made here";
    const ClFileDescriptor watch(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    ASSERT_TRUE(watch.IsOpen());
    ASSERT_GE(::inotify_add_watch(watch.Get(), device.c_str(), IN_OPEN), 0);

    int readWhole = 0;
    int refused = 0;
    {
        NameSwapper swapper(file, device);
        // Many times, and until each of the two was met at the name often enough.
        for (int read = 0; read < 100000 || (read < 400000 && std::min(readWhole, refused) < 500); ++read) {
            std::string content;
            int error = 0;
            if (ReadWholeFile(file, 1024, content, error)) {
                EXPECT_EQ(content, "content");
                ++readWhole;
            } else {
                EXPECT_EQ(error, EINVAL);
                ++refused;
            }
        }
    }
    EXPECT_EQ(OpensSeen(watch.Get()), 0);
    EXPECT_GT(readWhole, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
