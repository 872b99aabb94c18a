// The documents folder from the user's list of folders: read only from a
// regular file, never waiting on a pipe at the list's name.

#include "platform/SpecialFolders.h"

#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace {

TEST(SpecialFolders, TheDocumentsFolderComesOnlyFromAListThatIsAFile)
{
    // One layout of the list file per case; documents is the expected answer relative to the tree
    // root.
    struct Case {
        const char* what;
        std::function<void(TempTree&, const std::string& list)> layOut;
        const char* documents;
    };
    // With HOME at <root>/home, the entry gives <root>/home/Papers. When the list is not used, the
    // answer is HOME itself, which gives the "/home" expectations.
    const std::string listText = "# the user's folders\nXDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    const std::vector<Case> cases = {
        {"a file", [&](TempTree& tree, const std::string&) { tree.Write("config/user-dirs.dirs", listText); },
         "/home/Papers"},
        {"a link to a file",
         [&](TempTree& tree, const std::string& list) {
             // The link points to a regular file outside the config folder, and it is still read.
             std::filesystem::create_symlink(tree.Write("dotfiles/user-dirs.dirs", listText), list);
         },
         "/home/Papers"},
        {"a named pipe", [](TempTree&, const std::string& list) { ::mkfifo(list.c_str(), 0600); }, "/home"},
        {"a folder", [](TempTree& tree, const std::string&) { tree.MakeFolder("config/user-dirs.dirs"); }, "/home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempTree tree;
        // The list is looked for at XDG_CONFIG_HOME/user-dirs.dirs. Both variables are restored
        // when the case's scope ends.
        const ScopedEnvironment home("HOME", tree.MakeFolder("home"));
        const ScopedEnvironment config("XDG_CONFIG_HOME", tree.MakeFolder("config"));
        const std::string list = tree.PathOf("config/user-dirs.dirs");
        c.layOut(tree, list);

        // The call runs on its own thread, so a read stuck on the pipe shows up as a timeout
        // instead of a hung test.
        auto documents = std::async(std::launch::async, [] { return DocumentsFolder(); });
        const bool answered = documents.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
        if (!answered) {
            // A writer that comes and goes ends the wait of a reader caught on the pipe.
            const int writer = ::open(list.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (writer >= 0)
                ::close(writer);
        }
        // The writer must come first: the destructor of a future from std::async waits for its
        // task, so leaving through this assertion while the reader was still stuck would hang.
        ASSERT_TRUE(answered) << "the list's name was waited on";
        EXPECT_EQ(documents.get(), tree.Root().string() + c.documents);
    }
}

} // namespace
