/*
 * Tests the prefetcher, which reads folders ahead of a depth-first walk. Walk repeats the order of
 * calls the walk makes. It waits for a folder, and if the folder comes back Repeated, it asks for
 * ReadAgain and waits again. It skips anything not Listed, marks the folder Taken, recurses into
 * subfolders in entry order, and discards each subfolder once its subtree is done. The files
 * collected must match ListInWalkOrder for several read-ahead limits, and excluded and already
 * walked folders must be handled as stated.
 */
#include "engine/FolderPrefetcher.h"
#include "support/TempTree.h"
#include "WalkOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Paths = std::vector<std::string>;

// Takes the folders from the prefetcher as the walk does, depth first.
void Walk(ClFolderPrefetcher& prefetcher, ClWalkFolder& folder, Paths& files, Paths& states)
{
    prefetcher.WaitFor(folder);
    if (folder.state == ClWalkFolder::State::Repeated) {
        states.push_back("repeated " + folder.path);
        prefetcher.ReadAgain(folder);
        prefetcher.WaitFor(folder);
    }
    if (folder.state != ClWalkFolder::State::Listed) {
        states.push_back("left out " + folder.path);
        return;
    }
    prefetcher.Taken(folder);
    // Subfolders are kept in the same order as the folder entries, so the n-th folder entry is
    // subfolders[n]; the counter advances only on folders.
    std::size_t subfolder = 0;
    for (const auto& entry : folder.entries) {
        if (!entry.IsFolder()) {
            files.push_back(folder.path + entry.name);
            continue;
        }
        const std::size_t index = subfolder++;
        Walk(prefetcher, *folder.subfolders[index], files, states);
        // Discarded through its parent only after the whole subtree has been walked, never before.
        prefetcher.Discard(folder, index);
    }
}

void MakeTree(TempTree& tree)
{
    // Five a-folders of three b-folders with four files each make 60 files; top.txt brings the
    // total to the 61 checked below.
    for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 3; ++b)
            for (int f = 0; f < 4; ++f)
                tree.Write("a" + std::to_string(a) + "/b" + std::to_string(b) + "/f" + std::to_string(f), "x");
    tree.Write("top.txt", "x");
}

} // namespace

TEST(FolderPrefetcher, GivesEveryFolderInWalkOrderWhateverTheReadAhead)
{
    TempTree tree;
    MakeTree(tree);
    Paths expected;
    ListInWalkOrder(tree.Folder(), tree.Folder(), expected);
    ASSERT_EQ(expected.size(), 61u);
    // With no room to read ahead the readers still read what the walk waits for.
    for (const std::size_t readAhead :
         {std::size_t{0}, std::size_t{1}, std::size_t{7}, ClFolderPrefetcher::kReadAheadEntries}) {
        // The three empty sets mean nothing is excluded, nothing is marked as already walked, and
        // no third set is given; only the read-ahead limit changes.
        ClFolderPrefetcher prefetcher(tree.Folder(), {}, {}, {}, readAhead);
        Paths files;
        Paths states;
        Walk(prefetcher, prefetcher.Root(), files, states);
        EXPECT_EQ(files, expected) << readAhead;
        EXPECT_TRUE(states.empty()) << readAhead;
    }
}

TEST(FolderPrefetcher, NeverReadsExcludedFoldersAndReadsWalkedOnesOnlyWhenAskedAgain)
{
    TempTree tree;
    MakeTree(tree);
    const auto excluded = GetFolderIdentity(tree.PathOf("a1"));
    const auto walked = GetFolderIdentity(tree.PathOf("a3/b2"));
    ASSERT_TRUE(excluded && walked);
    // a1 is never read and comes back as left out. a3/b2 comes back Repeated and is read only
    // after ReadAgain, so its files still appear.
    ClFolderPrefetcher prefetcher(tree.Folder(), {*excluded}, {*walked}, {});
    Paths files;
    Paths states;
    Walk(prefetcher, prefetcher.Root(), files, states);
    EXPECT_EQ(states, (Paths{"left out " + tree.PathOf("a1/"), "repeated " + tree.PathOf("a3/b2/")}));
    Paths expected;
    ListInWalkOrder(tree.Folder(), tree.Folder(), expected);
    // rfind at position 0 is a prefix test: every file under a1/ is removed from the expected
    // list.
    std::erase_if(expected, [&](const std::string& path) { return path.rfind(tree.PathOf("a1/"), 0) == 0; });
    EXPECT_EQ(files, expected);
}
