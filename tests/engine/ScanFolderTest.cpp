/*
 * Tests the folder walk of ClScanEngine: which files it records, in what order, and what it tells
 * a recording target while walking. The fixture gives the engine a recording target and an include
 * pattern of "*". Each test builds a temporary tree, sets engine fields such as size limits, masks
 * or excluded folders, and calls Walk. Results are read back from m_results with the tree's prefix
 * cut off. Tests that loop over cases clear both the results and m_walkedFolders first, because a
 * folder already walked is not walked again. A few tests run the whole worker through StartWorker
 * and WaitForWorker, and read the walk trace for folders that could not be read and paths that
 * were too long.
 */
#include "engine/MessageTarget.h"
#include "engine/ScanEngine.h"
#include "platform/DirectoryReader.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"
#include "WalkOrder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

// An engine set up as Run leaves it before the pipeline: default masks, no
// filters, messages recorded. Tests call the walk directly.
class ScanFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine.SetMessageTarget(&target);
        // With "*" every file passes the include test until a test narrows it, so a test checks
        // only the filter it sets itself.
        engine.m_includePattern = "*";
    }

    // Walks the folders as the pipeline does, polling after each.
    void Walk(const std::vector<std::string>& folders)
    {
        // Once CheckPauseAndStop reports true, the folders left in the list are never walked; the
        // pause-and-stop test relies on this so that folder "b" stays untouched.
        for (const auto& folder : folders) {
            engine.ScanFolder(folder);
            if (engine.CheckPauseAndStop())
                break;
        }
    }

    // The recorded paths relative to the tree, sorted.
    std::vector<std::string> Found() const
    {
        std::vector<std::string> found = FoundInOrder();
        // Sorted so that comparisons do not depend on the order the file system lists entries in;
        // the order tests use FoundInOrder instead.
        std::sort(found.begin(), found.end());
        return found;
    }

    std::vector<std::string> FoundInOrder() const
    {
        std::vector<std::string> found;
        const std::string root = tree.Folder();
        for (const auto& record : engine.m_results) {
            const std::string path = record->GetPath();
            // Paths under the tree lose its prefix, which ends in a slash: tree.Folder() +
            // "sub/data.bin" becomes "sub/data.bin". Paths outside the tree stay whole.
            found.push_back(path.compare(0, root.size(), root) == 0 ? path.substr(root.size()) : path);
        }
        return found;
    }

    TempTree tree;
    RecordingTarget target;
    // Declared last, so it is destroyed before the target it sends to and the tree it walked.
    ClScanEngine engine;
};

using Paths = std::vector<std::string>;

} // namespace

// Both limits are 100 and the files are 99, 100 and 101 bytes long. The 100-byte file passes every
// case, so both limits are inclusive, and switching a limit off lets its side through. Expected
// lists are in string order, so "s99" sorts last.
TEST_F(ScanFolderTest, SizeLimitsAreInclusiveAndCanBeSwitchedOff)
{
    tree.WriteSized("s99", 99, 1);
    tree.WriteSized("s100", 100, 1);
    tree.WriteSized("s101", 101, 1);
    struct Case {
        bool minOn;
        bool maxOn;
        Paths expected;
    };
    const std::vector<Case> cases = {
        {false, false, {"s100", "s101", "s99"}},
        {true, false, {"s100", "s101"}},
        {false, true, {"s100", "s99"}},
        {true, true, {"s100"}},
    };
    for (const auto& c : cases) {
        engine.ClearResults();
        // Without this, a second walk of the same folder would find it already walked and record
        // nothing.
        engine.m_walkedFolders.clear();
        engine.m_minSizeOn = c.minOn;
        engine.m_maxSizeOn = c.maxOn;
        engine.m_minSize = 100;
        engine.m_maxSize = 100;
        Walk({tree.Folder()});
        EXPECT_EQ(Found(), c.expected) << c.minOn << c.maxOn;
    }
}

TEST_F(ScanFolderTest, RecordsPathSizeAndTimesOfEachFile)
{
    const std::string file = tree.Write("sub/data.bin", "12345");
    // Sets the access and modification times to the same whole second, so m_lastWritten must equal
    // that second converted by UnixTimeToFileTime.
    const timespec times[2] = {{1577934245, 0}, {1577934245, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);

    Walk({tree.Folder()});

    ASSERT_EQ(engine.m_results.size(), 1u);
    const ClFileInfo& record = *engine.m_results.front();
    EXPECT_EQ(record.GetPath(), file);
    EXPECT_EQ(record.GetName(), "data.bin");
    // The folder part keeps its closing slash, while PathOf gives none.
    EXPECT_EQ(record.GetFolder(), tree.PathOf("sub") + "/");
    EXPECT_EQ(record.m_size, 5u);
    EXPECT_EQ(record.m_lastWritten, UnixTimeToFileTime(1577934245, 0));
    // Only checks that some creation time was filled in. Group 0 below shows the walk assigns no
    // duplicate group.
    EXPECT_NE(record.m_created, 0u);
    EXPECT_EQ(record.m_group, 0);
    EXPECT_TRUE(record.m_valid);
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 1);
    EXPECT_EQ(engine.m_statistics.m_bytesWalked, 5u);
}

// Each set of spellings names the data folder more than once: with a closing slash, a doubled
// slash, through "other/..", through a symbolic link, or as a parent and its subfolder in either
// order. Every case must find a.txt and b.txt exactly once.
TEST_F(ScanFolderTest, EachFolderIsWalkedOnceWhateverItsSpelling)
{
    tree.Write("data/a.txt", "a");
    tree.Write("data/sub/b.txt", "b");
    tree.MakeFolder("other");
    ASSERT_EQ(::symlink(tree.PathOf("data").c_str(), tree.PathOf("link").c_str()), 0);
    const std::string data = tree.PathOf("data");
    const std::vector<std::vector<std::string>> spellings = {
        {data + "/", data},          {data, data + "//", tree.PathOf("other/../data")},
        {data, tree.PathOf("link")}, {data, data + "/sub"},
        {data + "/sub", data},
    };
    for (const auto& folders : spellings) {
        engine.ClearResults();
        engine.m_walkedFolders.clear();
        Walk(folders);
        Paths found = Found();
        // Only the last name is compared, because the recorded path follows whichever spelling was
        // walked first (for example, through the link).
        for (auto& path : found)
            path = path.substr(path.rfind('/') + 1);
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, (Paths{"a.txt", "b.txt"})) << folders.front() << " then " << folders.back();
        // IsFolderScanned matches the folder however it is spelled, so link/sub counts as scanned.
        // "other" was only passed through in "other/../data" and was never walked.
        EXPECT_TRUE(engine.IsFolderScanned(tree.PathOf("link/sub")));
        EXPECT_FALSE(engine.IsFolderScanned(tree.PathOf("other")));
    }
}

// The walk keeps a folder out when an excluded or protected entry names it or one of its parents.
// Closing slashes and a leading space do not matter, and case does (Data/temp stays). An entry is
// matched by whole folder names: "Data/Tem" keeps everything, Temporary included. An empty exclude
// entry, or "/" as a protected one, leaves nothing.
TEST_F(ScanFolderTest, ExcludedAndProtectedFoldersAreLeftOutByPrefix)
{
    tree.Write("Data/Temp/t.txt", "x");
    tree.Write("Data/Temp/deep/d.txt", "x");
    tree.Write("Data/Temporary/y.txt", "x");
    tree.Write("Data/temp/lower.txt", "x");
    tree.Write("Data/keep.txt", "x");
    const std::string temp = tree.PathOf("Data/Temp");
    struct Case {
        std::vector<std::string> excluded;
        std::vector<std::string> protectedFolders;
        Paths expected;
    };
    const Paths allButTemp = {"Data/Temporary/y.txt", "Data/keep.txt", "Data/temp/lower.txt"};
    const std::vector<Case> cases = {
        {{temp + "/"}, {}, allButTemp},
        {{temp}, {}, allButTemp},
        {{}, {temp + "///"}, allButTemp},
        {{" " + temp}, {}, allButTemp},
        {{""}, {}, {}},
        {{}, {"/"}, {}},
        {{tree.PathOf("Data/Tem")},
         {},
         {"Data/Temp/deep/d.txt", "Data/Temp/t.txt", "Data/Temporary/y.txt", "Data/keep.txt", "Data/temp/lower.txt"}},
    };
    for (const auto& c : cases) {
        engine.ClearResults();
        engine.m_walkedFolders.clear();
        engine.m_excludeFolders = c.excluded;
        engine.m_protectedFolders = c.protectedFolders;
        Walk({tree.PathOf("Data")});
        EXPECT_EQ(Found(), c.expected) << (c.excluded.empty() ? c.protectedFolders.front() : c.excluded.front());
    }

    // An include folder inside an excluded one is skipped too.
    engine.ClearResults();
    engine.m_walkedFolders.clear();
    // The include folder temp/deep lies below the excluded temp, so it is skipped even though it
    // was asked for by name.
    engine.m_excludeFolders = {temp + "/"};
    engine.m_protectedFolders.clear();
    Walk({temp + "/deep"});
    EXPECT_TRUE(engine.m_results.empty());
    EXPECT_TRUE(engine.IsExcludedFolder(temp));
    EXPECT_FALSE(engine.IsExcludedFolder(tree.PathOf("Data/temp")));
    // The match is anchored at the start of the path, so the same folder name under another root
    // is not excluded.
    EXPECT_FALSE(engine.IsExcludedFolder("/elsewhere" + temp));
}

// The masks are matched against whole names and without regard to case: "*.txt" takes A.TXT but
// not a.txt.bak. The cases show that nothing after an empty entry counts. "*.txt||*.doc" keeps
// only *.txt, and "|*.doc" keeps every file as if no include mask were set. The folder y.tmp is
// still walked under "*.tmp", and only its in.tmp is left out.
TEST_F(ScanFolderTest, MaskTextsFilterFilesButNeverFolders)
{
    for (const char* name : {"A.TXT", "b.Doc", "a.txt.bak", "x.tmp"})
        tree.Write(name, "x");
    tree.Write("y.tmp/in.txt", "x");
    tree.Write("y.tmp/in.tmp", "x");
    struct Case {
        std::string include;
        std::string exclude;
        Paths expected;
    };
    const std::vector<Case> cases = {
        {"*.txt|*.doc", "", {"A.TXT", "b.Doc", "y.tmp/in.txt"}},
        {"*.txt||*.doc", "", {"A.TXT", "y.tmp/in.txt"}},
        {"|*.doc", "", {"A.TXT", "a.txt.bak", "b.Doc", "x.tmp", "y.tmp/in.tmp", "y.tmp/in.txt"}},
        {"*", "*.tmp", {"A.TXT", "a.txt.bak", "b.Doc", "y.tmp/in.txt"}},
    };
    for (const auto& c : cases) {
        engine.ClearResults();
        engine.m_walkedFolders.clear();
        engine.m_includePattern = c.include;
        engine.m_excludePattern = c.exclude;
        Walk({tree.Folder()});
        EXPECT_EQ(Found(), c.expected) << c.include << " / " << c.exclude;
    }
    // None of these masks fails to parse, so the walk tells no box.
    EXPECT_TRUE(target.Boxes().empty());
}

TEST_F(ScanFolderTest, ABrokenMaskIsToldOnceAScanAndMatchesNothing)
{
    for (int i = 0; i < 40; ++i)
        tree.Write("music/sub" + std::to_string(i % 4) + "/song" + std::to_string(i) + ".txt", "same");
    tree.Write("music/scratch.tmp", "same");
    // These vector masks are set instead of the pattern text because the worker run by StartWorker
    // is used here.
    engine.m_includeFolders = {tree.Folder() + "music/"};
    engine.m_includeMasks = {"*.txt"};
    // Two masks that do not parse, one of them twice, beside one that does.
    engine.m_excludeMasks = {"*.b{ak", "[draft*", "*.tmp", "[draft*"};
    engine.SetReportDir(tree.MakeFolder("reports"));
    const Paths expectedBoxes = {"Error on regex ^.*?\\.b{ak$:Brace expected",
                                 "Error on regex ^[draft.*?$:Bracket expected"};
    for (int scan = 1; scan <= 2; ++scan) {
        SCOPED_TRACE(scan);
        ASSERT_TRUE(engine.StartWorker());
        engine.WaitForWorker();
        // Once per scan, not once per file tested; the broken masks exclude nothing.
        EXPECT_EQ(target.Boxes().size(), expectedBoxes.size() * static_cast<std::size_t>(scan));
        EXPECT_EQ(engine.m_statistics.m_filesWalked, 40);
        // All 40 text files are kept; scratch.tmp fails the include mask "*.txt" anyway.
        EXPECT_EQ(engine.m_results.size(), 40u);
    }
    EXPECT_EQ(target.Boxes(), (Paths{expectedBoxes[0], expectedBoxes[1], expectedBoxes[0], expectedBoxes[1]}));
    // Plain MB_OK, with no icon flag.
    EXPECT_EQ(target.BoxTypes(), std::vector<unsigned>(4, MB_OK));
}

TEST_F(ScanFolderTest, AStopAmongManyMissingIncludeFoldersEndsTheWalkAtOnce)
{
    // A list of a hundred thousand folders that are not there, with one real
    // folder in the middle; the user stops while that one is walked.
    for (int i = 0; i < 10; ++i)
        tree.Write("real/f" + std::to_string(i), "x");
    const std::string gone = tree.Folder() + "gone/";
    constexpr int kMissingEachSide = 50000;
    // The real folder goes in at index 50000, so 50000 missing folders come before it and 50000
    // after it.
    for (int i = 0; i < 2 * kMissingEachSide; ++i) {
        if (i == kMissingEachSide)
            engine.m_includeFolders.push_back(tree.Folder() + "real/");
        engine.m_includeFolders.push_back(gone + std::to_string(i));
    }
    engine.SetReportDir(tree.MakeFolder("reports"));
    // The first "Scanning : " status comes at the tenth kept file, which is the last file in
    // "real". The stop is asked for from inside that send.
    target.OnSend([this](const RecordedMessage& message) {
        if (message.message == WM_STATUS_TEXT && message.text.rfind("Scanning : ", 0) == 0)
            engine.Stop();
    });

    ASSERT_TRUE(engine.StartWorker());
    engine.WaitForWorker();

    // Every missing folder before the stop is told as unreadable, none after it.
    const ClWalkTrace& trace = engine.GetWalkTrace();
    EXPECT_EQ(trace.UnreadableFolderCount(), kMissingEachSide);
    ASSERT_FALSE(trace.FirstPaths().empty());
    // The trace records the folder with a closing slash added, along with the error that reading
    // it gave.
    EXPECT_EQ(trace.FirstPaths().front().path, gone + "0/");
    EXPECT_EQ(trace.FirstPaths().front().error, ENOENT);
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 10);
    // The test expects no records to be kept after the stop, though all ten files were walked.
    EXPECT_TRUE(engine.m_results.empty());
}

TEST_F(ScanFolderTest, KeepsFilesInDepthFirstOrderAndNeverTheDots)
{
    tree.Write("f1", "x");
    tree.Write("f2", "x");
    tree.Write("sub/g1", "x");
    tree.Write("sub/inner/h1", "x");
    tree.Write("sub/g2", "x");

    Walk({tree.Folder()});

    // Expected: each folder's entries in the order the file system lists them,
    // a subfolder's files in its place.
    Paths expected;
    // ListInWalkOrder builds the expected list from the file system's own listing order, so the
    // test does not depend on that order.
    ListInWalkOrder(tree.Folder(), "", expected);
    EXPECT_EQ(FoundInOrder(), expected);
    EXPECT_EQ(expected.size(), 5u);
}

// Status and statistics go out at each tenth kept file. With 25 kept files that is the 10th and
// the 20th, four messages in all. The statistics at the 10th file show 10 files of "abc", which is
// 30 bytes. The excluded skipped.tmp is not counted.
TEST_F(ScanFolderTest, SendsStatusAndStatisticsForEveryTenthKeptFile)
{
    for (int i = 0; i < 25; ++i)
        tree.Write("f" + std::to_string(i), "abc");
    tree.Write("skipped.tmp", "x");
    engine.m_excludePattern = "*.tmp";

    Walk({tree.Folder()});

    ASSERT_EQ(engine.m_results.size(), 25u);
    const auto messages = target.Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0].message, WM_STATUS_TEXT);
    EXPECT_EQ(messages[0].text, "Scanning : " + engine.m_results[9]->GetPath());
    EXPECT_EQ(messages[1].message, WM_SCAN_STATISTICS);
    EXPECT_EQ(messages[1].statistics.m_filesWalked, 10);
    EXPECT_EQ(messages[1].statistics.m_bytesWalked, 30u);
    EXPECT_EQ(messages[2].text, "Scanning : " + engine.m_results[19]->GetPath());
    EXPECT_EQ(messages[3].statistics.m_filesWalked, 20);
    // The count reaches 25 although no message reports the last five files.
    EXPECT_EQ(engine.m_statistics.m_filesWalked, 25);
}

TEST_F(ScanFolderTest, StopWhilePausedEndsTheWalkOfTheWholeIncludeFolder)
{
    for (int i = 0; i < 15; ++i) {
        tree.Write("a/f" + std::to_string(i), "x");
        tree.Write("b/f" + std::to_string(i), "x");
    }
    tree.Write("later/f", "x");
    // Walk is called directly rather than through StartWorker, so the running state is set by hand
    // before Pause is used.
    engine.m_runState = kScanRunning;
    std::thread stopper;
    // At the tenth file the user pauses, and a moment later stops.
    target.OnSend([&](const RecordedMessage& message) {
        // Only the first status text acts; once stopper is joinable, later sends are ignored.
        if (message.message != WM_STATUS_TEXT || stopper.joinable())
            return;
        engine.Pause();
        stopper = std::thread([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            engine.Stop();
        });
    });

    Walk({tree.PathOf("a"), tree.PathOf("b")});
    stopper.join();

    // No file after the tenth is kept, and none from "b": Walk ends after the paused ScanFolder
    // returns.
    EXPECT_EQ(engine.m_results.size(), 10u);
    // The test expects Stop to leave the paused state as it was.
    EXPECT_EQ(engine.m_runState.load(), kScanPaused);
    EXPECT_EQ(target.Count(WM_STATUS_TEXT), 1u);
}

TEST_F(ScanFolderTest, LinksLoopsPipesAndLongPathsDoNotDisturbTheWalk)
{
    tree.Write("real.txt", "x");
    tree.Write("sub/inner.txt", "x");
    // A link from sub back to the root would loop forever if followed. Links to files, a dangling
    // link, and a named pipe must be skipped without being recorded.
    ASSERT_EQ(::symlink(tree.Root().c_str(), tree.PathOf("sub/loop").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("real.txt").c_str(), tree.PathOf("file-link").c_str()), 0);
    ASSERT_EQ(::symlink(tree.PathOf("nowhere").c_str(), tree.PathOf("dangling").c_str()), 0);
    ASSERT_EQ(::mkfifo(tree.PathOf("pipe").c_str(), 0600), 0);
    // Far beyond 260 characters.
    std::string deep = "deep";
    for (int i = 0; i < 12; ++i)
        deep += "/level-" + std::to_string(i) + "-" + std::string(20, 'x');
    tree.Write(deep + "/far.txt", "x");
    ASSERT_GT(tree.PathOf(deep).size(), 300u);

    // A missing folder in the list is passed over, and "sub", already walked under the root, is
    // not walked again.
    Walk({tree.Folder(), tree.PathOf("missing"), tree.PathOf("sub")});

    EXPECT_EQ(Found(), (Paths{deep + "/far.txt", "real.txt", "sub/inner.txt"}));
}

TEST_F(ScanFolderTest, AFolderNamedWithWildcardsIsWalkedAloneNotItsParent)
{
    tree.Write("parent.txt", "x");
    tree.Write("we*ird?/child.txt", "x");
    // The name holds '*' and '?', and must be taken literally as the folder to walk, not as a
    // pattern over its parent.
    Walk({tree.PathOf("we*ird?")});
    EXPECT_EQ(Found(), (Paths{"we*ird?/child.txt"}));
}

TEST_F(ScanFolderTest, ProtectedAndExcludedFoldersHoldUnderEverySpelling)
{
    tree.Write("t/data/prot/secret.txt", "x");
    tree.Write("t/data/prot/deep/secret2.txt", "x");
    tree.Write("t/data/other/keep.txt", "x");
    tree.Write("t/data/tmp/scratch.txt", "x");
    ASSERT_EQ(::symlink(tree.PathOf("t/data").c_str(), tree.PathOf("t/link").c_str()), 0);
    const std::string t = tree.PathOf("t");
    struct Case {
        std::string include;
        std::vector<std::string> excluded;
        Paths expectedNames;
    };
    const Paths allButProtected = {"keep.txt", "scratch.txt"};
    const std::vector<Case> cases = {
        {t + "/data/", {}, allButProtected},
        {t + "/data/./", {}, allButProtected},
        {t + "/data/other/../", {}, allButProtected},
        {t + "//data/", {}, allButProtected},
        {t + "/link/", {}, allButProtected},
        // An include folder inside the protected one, reached through the link.
        {t + "/link/prot/deep/", {}, {}},
        {t + "/data/", {t + "/data//tmp/"}, {"keep.txt"}},
        {t + "/data/", {t + "/data/./tmp/"}, {"keep.txt"}},
    };
    for (const auto& c : cases) {
        engine.ClearResults();
        engine.m_walkedFolders.clear();
        // The protected folder is given by its plain spelling, while the include folder reaches it
        // through the link, through "./", "..", or a doubled slash.
        engine.m_protectedFolders = {t + "/data/prot/"};
        engine.m_excludeFolders = c.excluded;
        Walk({c.include});
        Paths names;
        for (const auto& record : engine.m_results) {
            names.push_back(record->GetName());
            // The records keep the paths as walked.
            EXPECT_EQ(record->GetPath().rfind(c.include, 0), 0u) << record->GetPath();
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, c.expectedNames) << c.include << (c.excluded.empty() ? "" : " without " + c.excluded.front());
    }
    // The check is made after the last case, so it also holds for a spelling through the link.
    EXPECT_TRUE(engine.IsExcludedFolder(t + "/link/prot/deep"));
    EXPECT_FALSE(engine.IsExcludedFolder(t + "/link/other"));
}

TEST_F(ScanFolderTest, KeepsTheOrderAndMessagesOfAWideTreeReadAhead)
{
    // Enough folders and files that the readers run far ahead of the walk.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 4; ++b)
            for (int f = 0; f < 7; ++f)
                tree.Write("d" + std::to_string(a) + "/e" + std::to_string(b) + "/f" + std::to_string(f), "x");
    for (int f = 0; f < 90; ++f)
        tree.Write("big/g" + std::to_string(f), "yy");
    tree.MakeFolder("d3/empty");

    Walk({tree.Folder()});

    Paths expected;
    ListInWalkOrder(tree.Folder(), "", expected);
    ASSERT_EQ(expected.size(), 6u * 4u * 7u + 90u);
    EXPECT_EQ(FoundInOrder(), expected);
    const auto texts = target.StatusTexts();
    // One status text for each full ten kept files: 258 / 10 gives 25.
    ASSERT_EQ(texts.size(), expected.size() / 10);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(texts[i], "Scanning : " + tree.Folder() + expected[i * 10 + 9]);
    // 168 one-byte files and 90 two-byte files give 168 + 180 = 348 bytes.
    EXPECT_EQ(engine.m_statistics.m_bytesWalked, 6u * 4u * 7u + 180u);
}

TEST_F(ScanFolderTest, CountsFoldersItCannotReadAndPathsTooLongForTheSystem)
{
    tree.Write("near.txt", "x");
    // A chain of folders far deeper than a path may be, made through descriptors.
    const std::string name(200, 'n');
    // Each level is made and opened relative to its parent's descriptor, so the chain can go
    // deeper than any path could name.
    std::vector<int> chain = {::open(tree.Root().c_str(), O_RDONLY | O_DIRECTORY)};
    std::size_t length = tree.Folder().size();
    // Each level adds 201 characters (the name and a slash). Levels are added until the path is
    // 400 past kLongestPath.
    while (length <= kLongestPath + 400) {
        ASSERT_EQ(::mkdirat(chain.back(), name.c_str(), 0700), 0);
        chain.push_back(::openat(chain.back(), name.c_str(), O_RDONLY | O_DIRECTORY));
        ASSERT_GE(chain.back(), 0);
        length += name.size() + 1;
        const int file = ::openat(chain.back(), "far.txt", O_WRONLY | O_CREAT, 0600);
        ASSERT_GE(file, 0);
        ::close(file);
    }

    Walk({tree.Folder(), tree.PathOf("missing")});

    // What a path can name: near.txt and the far.txt of every level whose
    // path fits; the first folder that does not fit, and a far.txt that does
    // not fit in a folder that does, are skipped.
    std::size_t nameable = 1;
    int tooLong = 0;
    // This mirrors the walk. A level whose folder path is too long counts once as too long and
    // stops the count, since nothing below it is reached. A level whose folder fits but whose
    // folder plus "far.txt" (7 more characters) does not fit counts its far.txt as too long. For
    // example, a folder path of kLongestPath minus 3 fits, but its far.txt does not.
    for (std::size_t level = 1, folder = tree.Folder().size(); level < chain.size(); ++level) {
        folder += name.size() + 1;
        if (folder > kLongestPath) {
            ++tooLong;
            break;
        }
        if (folder + std::string("far.txt").size() <= kLongestPath)
            ++nameable;
        else
            ++tooLong;
    }
    const ClWalkTrace& trace = engine.GetWalkTrace();
    // Only the "missing" include folder fails to be read; too-long paths are counted apart from
    // it.
    EXPECT_EQ(trace.UnreadableFolderCount(), 1);
    EXPECT_EQ(trace.SkippedPathCount(), tooLong);
    // The first paths are the too-long ones in walk order, followed by the missing folder.
    ASSERT_EQ(trace.FirstPaths().size(), static_cast<std::size_t>(tooLong) + 1);
    EXPECT_EQ(trace.FirstPaths().front().error, ENAMETOOLONG);
    EXPECT_GT(trace.FirstPaths().front().path.size(), kLongestPath);
    EXPECT_EQ(trace.FirstPaths().back().path, tree.PathOf("missing") + "/");
    EXPECT_EQ(trace.FirstPaths().back().error, ENOENT);
    EXPECT_EQ(engine.m_results.size(), nameable);
    for (const auto& record : engine.m_results)
        EXPECT_LE(record->GetPath().size(), kLongestPath);

    // The chain goes again from the bottom up: no path could name its end.
    for (std::size_t level = chain.size() - 1; level > 0; --level) {
        ::unlinkat(chain[level], "far.txt", 0);
        ::close(chain[level]);
        ::unlinkat(chain[level - 1], name.c_str(), AT_REMOVEDIR);
    }
    ::close(chain.front());
}
