/*
 * Tests the mask-based folder finder: splitting bar-separated mask lists, turning wildcards into
 * anchored patterns, the folder and file-spec path helpers, and full listings where include and
 * exclude masks filter files but leave every folder in. Find drives the finder the way callers
 * must: one FindFile, then FindNextFile until it returns false, reading the current entry after
 * every call. It also captures any message box the finder raises instead of showing it. The
 * fixture builds a fresh temporary tree for each test, mixing letter case and including a folder
 * named like a tmp file. A pattern that fails to compile is reported once per file tested, and
 * compiled patterns pass between finders only when the masks are the same.
 */
#include "engine/FileFindEx.h"

#include "engine/MessageTarget.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// What one listing produced. names and boxes stay empty when started is false, because Find
// returns before walking.
struct Found {
    std::vector<std::string> names; // sorted, folders with a trailing "/"
    std::vector<std::string> boxes;
    bool started = false;
};

// Runs the finder by its calling contract and collects what it reports.
Found Find(const std::string& path, const std::string& include, const std::string& exclude)
{
    Found found;
    CFileFindEx finder;
    // Replaces the shown box. It requires the plain OK style and answers IDOK, so a broken pattern
    // never halts the walk, and every text is kept for counting.
    finder.SetMessageBoxHandler([&found](const std::string& text, unsigned type) {
        EXPECT_EQ(type, MB_OK);
        found.boxes.push_back(text);
        return IDOK;
    });
    found.started = finder.FindFile(path, include, exclude, false);
    if (!found.started)
        return found;
    // FindNextFile returns false on the last entry, but that entry is already current, so the name
    // is taken after every call, including the final one.
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        found.names.push_back(finder.GetFileName() + (finder.IsDirectory() ? "/" : ""));
    }
    // Sorted because the order of entries depends on the directory, not the finder.
    std::sort(found.names.begin(), found.names.end());
    return found;
}

std::vector<std::string> Tokens(const std::string& list)
{
    CFileFindEx finder;
    std::vector<std::string> tokens;
    // An empty token ends the loop. That is why "*.txt||*.doc" stops at the empty piece and
    // "|*.doc" gives nothing, while an empty list yields a single "*".
    for (std::string token = finder.GetFirstMask(list); !token.empty(); token = finder.GetNextMask())
        tokens.push_back(token);
    return tokens;
}

class FileFindExTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        // "A.TXT" and "b.Doc" show that matching ignores case, since "*.txt|*.doc" picks them up;
        // "a.txt.bak" shows that the pattern is anchored at its end.
        for (const char* name : {"A.TXT", "b.Doc", "a.txt.bak", "x.tmp", "notes.txt"})
            tree.Write(name, "x");
        // y.tmp is a folder, so the exclude "*.tmp" removes x.tmp but keeps y.tmp/, because
        // folders are never filtered.
        tree.Write("y.tmp/inside.txt", "x");
        tree.MakeFolder("sub");
    }
    TempTree tree;
};

} // namespace

TEST(FileFindEx, ErrorTextsByCode)
{
    // Codes 0 to 10 each have their own text; 11 and -1 are out of range and both fall back to
    // "Unknown error".
    const std::vector<std::pair<int, std::string>> cases = {
        {0, "Worked OK"},        {1, "Out of memory"},     {2, "Brace expected"}, {3, "Paren expected"},
        {4, "Bracket expected"}, {5, "Unexpected syntax"}, {6, "Empty range"},    {7, "Invalid group"},
        {8, "Invalid range"},    {9, "Invalid repeator"},  {10, "Invalid input"}, {11, "Unknown error"},
        {-1, "Unknown error"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(GetRegexErrorText(code), text) << code;
}

TEST(FileFindEx, FolderWildcardAndFileSpec)
{
    EXPECT_EQ(MakeFolderWildcard("/data"), "/data/*");
    EXPECT_EQ(MakeFolderWildcard("/data/"), "/data/*");
    EXPECT_EQ(MakeFolderWildcard("/"), "/*");
    EXPECT_EQ(RemoveFileSpec("/data/file.txt"), "/data");
    EXPECT_EQ(RemoveFileSpec("/data/sub/"), "/data/sub");
    EXPECT_EQ(RemoveFileSpec("/data/*"), "/data");
    // A name directly under the root keeps the root, while a bare name with no separator gives an
    // empty string, as the next cases show.
    EXPECT_EQ(RemoveFileSpec("/data"), "/");
    EXPECT_EQ(RemoveFileSpec("/"), "/");
    EXPECT_EQ(RemoveFileSpec("file.txt"), "");
    EXPECT_EQ(RemoveFileSpec("dir/file.txt"), "dir");
}

TEST(FileFindEx, SplitsMaskListsAtBars)
{
    EXPECT_EQ(Tokens("*.txt|*.doc"), (std::vector<std::string>{"*.txt", "*.doc"}));
    EXPECT_EQ(Tokens("*.txt||*.doc"), (std::vector<std::string>{"*.txt"}));
    EXPECT_EQ(Tokens("*.txt|"), (std::vector<std::string>{"*.txt"}));
    EXPECT_EQ(Tokens("|*.doc"), (std::vector<std::string>{}));
    EXPECT_EQ(Tokens(" a | b "), (std::vector<std::string>{" a ", " b "}));
    EXPECT_EQ(Tokens("single"), (std::vector<std::string>{"single"}));
    EXPECT_EQ(Tokens(""), (std::vector<std::string>{"*"}));
}

TEST(FileFindEx, ConvertsWildcardsToPatterns)
{
    CFileFindEx finder;
    // '*' becomes the lazy ".*?", '?' becomes '.', a dot is escaped, and the whole is wrapped in ^
    // and $; parentheses pass through unescaped, so they act as regex groups.
    EXPECT_EQ(finder.WildcardToRegex("*.txt"), "^.*?\\.txt$");
    EXPECT_EQ(finder.WildcardToRegex("photo?.jp*"), "^photo.\\.jp.*?$");
    EXPECT_EQ(finder.WildcardToRegex("report(1).doc"), "^report(1)\\.doc$");
    EXPECT_EQ(finder.WildcardToRegex(""), "^$");
}

TEST_F(FileFindExTree, FiltersFilesByMaskTextsAndKeepsEveryFolder)
{
    struct Case {
        std::string include;
        std::string exclude;
        std::vector<std::string> names;
    };
    // Second case: "||" ends the list, so b.Doc drops out. Third case: a leading bar leaves no
    // mask, so everything passes as with an empty include. Fifth case: exclude "n*" removes
    // notes.txt, and a.txt.bak never matches "*.txt".
    const std::vector<Case> cases = {
        {"*.txt|*.doc", "", {"../", "./", "A.TXT", "b.Doc", "notes.txt", "sub/", "y.tmp/"}},
        {"*.txt||*.doc", "", {"../", "./", "A.TXT", "notes.txt", "sub/", "y.tmp/"}},
        {"|*.doc", "", {"../", "./", "A.TXT", "a.txt.bak", "b.Doc", "notes.txt", "sub/", "x.tmp", "y.tmp/"}},
        {"*", "*.tmp", {"../", "./", "A.TXT", "a.txt.bak", "b.Doc", "notes.txt", "sub/", "y.tmp/"}},
        {"*.txt", "n*", {"../", "./", "A.TXT", "sub/", "y.tmp/"}},
        {"", "", {"../", "./", "A.TXT", "a.txt.bak", "b.Doc", "notes.txt", "sub/", "x.tmp", "y.tmp/"}},
    };
    for (const auto& c : cases) {
        const Found found = Find(tree.Folder(), c.include, c.exclude);
        EXPECT_TRUE(found.started);
        EXPECT_EQ(found.names, c.names) << c.include << " / " << c.exclude;
        EXPECT_TRUE(found.boxes.empty());
    }
}

TEST_F(FileFindExTree, ABrokenPatternShowsItsErrorForEveryFileTested)
{
    // "[a.txt" turns into "^[a\\.txt$", which fails with code 4. Each of the five files is tested
    // and raises its own box, and none matches, so only folders are listed.
    const Found found = Find(tree.Folder(), "[a.txt", "");
    EXPECT_EQ(found.names, (std::vector<std::string>{"../", "./", "sub/", "y.tmp/"}));
    const std::vector<std::string> expected(5, "Error on regex ^[a\\.txt$:Bracket expected");
    EXPECT_EQ(found.boxes, expected);

    CFileFindEx finder;
    // The exclude mask "*.tx(t" fails with "Paren expected", and that text can still be read once
    // the walk has ended.
    finder.FindFile(tree.PathOf("y.tmp"), "*", "*.tx(t", false);
    while (finder.FindNextFile()) {}
    EXPECT_EQ(finder.GetLastErrorText(), "Paren expected");
}

TEST_F(FileFindExTree, ListsAFolderWhoseNameHoldsWildcards)
{
    // A folder whose name holds '*' and '?' is listed by its literal name, not used as a mask, so
    // only its own entries show.
    tree.Write("we*ird?/only.txt", "x");
    const Found found = Find(tree.PathOf("we*ird?"), "*", "");
    EXPECT_EQ(found.names, (std::vector<std::string>{"../", "./", "only.txt"}));
}

TEST_F(FileFindExTree, APathThatIsNoFolderStandsForItself)
{
    // A path to a file stands for itself regardless of masks: x.tmp is listed even though the
    // include is *.txt and the exclude is *.tmp.
    const Found file = Find(tree.PathOf("x.tmp"), "*.txt", "*.tmp");
    EXPECT_TRUE(file.started);
    EXPECT_EQ(file.names, (std::vector<std::string>{"x.tmp"}));

    // A missing path and an empty path both make FindFile fail, so nothing is walked.
    EXPECT_FALSE(Find(tree.PathOf("missing"), "*", "").started);
    EXPECT_FALSE(Find("", "*", "").started);
}

TEST_F(FileFindExTree, ReportsFullPathsAndTheLastEntryStaysCurrent)
{
    CFileFindEx finder;
    // The trailing separator is passed in, and GetFilePath does not double it: the expected paths
    // are folder + ".", not folder + "/.".
    ASSERT_TRUE(finder.FindFile(tree.PathOf("y.tmp") + "/", "*", "", false));
    std::vector<std::string> paths;
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        paths.push_back(finder.GetFilePath());
    }
    // After FindNextFile returns false, the last entry stays current.
    EXPECT_EQ(finder.GetFilePath(), paths.back());
    std::sort(paths.begin(), paths.end());
    const std::string folder = tree.PathOf("y.tmp") + "/";
    EXPECT_EQ(paths, (std::vector<std::string>{folder + ".", folder + "..", folder + "inside.txt"}));
}

TEST_F(FileFindExTree, SharedPatternsAreReusedOnlyForTheSameMasks)
{
    CFileFindEx first;
    first.FindFile(tree.Folder(), "*.txt", "*.tmp", false);
    // The compiled patterns come back as a shared pointer; its single include entry holds the
    // converted text of "*.txt".
    const auto patterns = first.GetMaskPatterns();
    ASSERT_TRUE(patterns);
    ASSERT_EQ(patterns->include.size(), 1u);
    EXPECT_EQ(patterns->include.front().text, "^.*?\\.txt$");

    CFileFindEx same;
    // With the same masks, the shared set is reused as-is and the pointer does not change.
    same.ShareMaskPatterns(patterns);
    same.FindFile(tree.PathOf("sub"), "*.txt", "*.tmp", false);
    EXPECT_EQ(same.GetMaskPatterns(), patterns);

    CFileFindEx other;
    other.ShareMaskPatterns(patterns);
    // Different masks make the finder build its own set: the pointer differs, and the shared set
    // still holds "*.txt".
    other.FindFile(tree.PathOf("sub"), "*.doc", "*.tmp", false);
    EXPECT_NE(other.GetMaskPatterns(), patterns);
    EXPECT_EQ(other.GetMaskPatterns()->include.front().text, "^.*?\\.doc$");
}
