// Writing a whole file through the links at its name: the link stays, and the
// file at the end of the chain is replaced, or made when it is not there yet.

#include "platform/WholeFile.h"

#include "support/FileText.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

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

} // namespace
