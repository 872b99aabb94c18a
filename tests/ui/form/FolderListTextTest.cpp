// The text work of the folder commands: normalising a folder and splitting the
// multiple-folder dialog's text.

#include "ui/form/FolderListText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Folders = std::vector<std::string>;

TEST(NormaliseFolder, KeepsExactlyOneTrailingSlash)
{
    // Each pair is an input and the text it should become. Runs of slashes collapse to one
    // trailing slash, so "///" gives "/" and "/data///" gives "/data/". Case is kept, and the
    // empty string stays empty rather than turning into "/".
    const std::pair<const char*, const char*> cases[] = {
        {"/", "/"}, {"///", "/"}, {"/data", "/data/"}, {"/data///", "/data/"}, {"/Data/", "/Data/"}, {"", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(NormaliseFolder(given), expected) << given;
}

TEST(SplitFolderLines, SplitsTrimsSkipsAndCountsDuplicates)
{
    // Each field is checked against SplitFolderLines. Added is the new folders in the order they
    // appear; duplicates counts lines already in existing or earlier in the text; skipped counts
    // lines that are not absolute paths; anyLine is false when the text holds only whitespace.
    struct Case {
        const char* text;
        Folders existing;
        Folders added;
        int duplicates;
        int skipped;
        bool anyLine;
    };
    // Example: "/a/\n/c" against existing {"/a/", "/b/"} adds only "/c/" and counts one duplicate.
    // "/a\n/a/\n/a//" normalises every line to "/a/", so it adds once and counts two duplicates.
    const Case cases[] = {
        {"/a\n/b\n", {}, {"/a/", "/b/"}, 0, 0, true},
        {"/a\r\n/b\r\n", {}, {"/a/", "/b/"}, 0, 0, true},
        {"/a\r\n\r\n   \n\t/b//  \n", {}, {"/a/", "/b/"}, 0, 0, true},
        {"rel/x\n./y\n~/z\n/ok", {}, {"/ok/"}, 0, 3, true},
        {"/a\n/a/\n/a//", {}, {"/a/"}, 2, 0, true},
        {"/a/\n/c", {"/a/", "/b/"}, {"/c/"}, 1, 0, true},
        {"/Data/\n/data/", {}, {"/Data/", "/data/"}, 0, 0, true},
        {"///\n", {}, {"/"}, 0, 0, true},
        {"", {}, {}, 0, 0, false},
        {"  \r\n\n", {}, {}, 0, 0, false},
    };
    for (const Case& c : cases) {
        const ClFolderLines lines = SplitFolderLines(c.text, c.existing);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lines.added, c.added);
        EXPECT_EQ(lines.duplicates, c.duplicates);
        EXPECT_EQ(lines.skipped, c.skipped);
        EXPECT_EQ(lines.anyFolderLine, c.anyLine);
    }
}

TEST(SplitFolderLines, ThePrefilledTextAddsNothingAndCountsEveryFolder)
{
    const Folders existing{"/a/", "/b/", "/c/"};
    // Joining the existing list and splitting it against that same list must find every line a
    // duplicate. The dialog's prefilled text therefore adds nothing when accepted unchanged.
    const ClFolderLines lines = SplitFolderLines(JoinFolderLines(existing), existing);
    EXPECT_TRUE(lines.added.empty());
    EXPECT_EQ(lines.duplicates, 3);
}

TEST(SplitFolderLines, TenThousandLinesWithRepeatsAddEachFolderOnce)
{
    std::string text;
    // i % 5000 writes each folder twice: 10000 lines, 5000 distinct folders and 5000 repeats.
    // Because first appearances come in order, the last folder added is folder4999.
    for (int i = 0; i < 10000; ++i)
        text += "/data/folder" + std::to_string(i % 5000) + "\r\n";
    const ClFolderLines lines = SplitFolderLines(text, {});
    EXPECT_EQ(lines.added.size(), 5000u);
    EXPECT_EQ(lines.duplicates, 5000);
    EXPECT_EQ(lines.added.back(), "/data/folder4999/");
}

} // namespace
