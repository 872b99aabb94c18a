// The configuration file: its layout, reading it back by key, and files that
// are not what they should be.

#include "DocumentFixture.h"

#include "app/CommandIds.h"
#include "app/ConfigFile.h"
#include "app/ProductInfo.h"
#include "app/SystemFolders.h"
#include "app/TextArchive.h"
#include "engine/DateTime.h"
#include "platform/FileDescriptor.h"
#include "support/FileText.h"
#include "support/NotFileNames.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// Splits at each '\n' with getline, so a final newline adds no empty last element and any '\r'
// stays in its line. For example, "a\n\nb\n" gives {"a", "", "b"}.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Each filter as (name, masks, selected).
std::vector<std::tuple<std::string, std::string, bool>> Describe(const ClFileFilterList& filters)
{
    // Each filter becomes a (name, masks, selected) tuple, so a whole list can be compared in one
    // EXPECT_EQ.
    std::vector<std::tuple<std::string, std::string, bool>> described;
    for (const ClFileFilterMask& filter : filters)
        described.emplace_back(filter.GetName(), filter.GetFilters(), filter.m_selected);
    return described;
}

// Counts the characters of UTF-8 text by skipping continuation bytes (bit pattern 10xxxxxx). For
// example, "\xC3\xA9t" has three bytes: 0xC3 counts, 0xA9 & 0xC0 == 0x80 does not, and 't' counts,
// so the result is 2.
std::size_t Columns(const std::string& text)
{
    std::size_t columns = 0;
    for (const char c : text)
        columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return columns;
}

// The first matching line wins: "  checksum=8  " comes before "Checksum = 3", so the result is 8.
// The key is matched trimmed and in any case, and the line is split at its first '=', so
// "/data/a=b/" stays whole. A line without '=' is never a key. A missing key returns the default
// untouched, but a key with an empty value returns "".
TEST(FindConfigValueTest, LooksUpKeysTrimmedAndInAnyCase)
{
    const ClConfigLines lines({
        "a line without the sign",
        "  checksum=8  ",
        "Checksum = 3",
        "Scan Include Folder 0 = /data/a=b/ ",
        "\tEmpty Value =",
        "",
    });
    EXPECT_EQ(FindConfigValue(lines, "Checksum", "1"), "8");
    EXPECT_EQ(FindConfigValue(lines, " CHECKSUM ", "1"), "8");
    EXPECT_EQ(FindConfigValue(lines, "Scan Include Folder 0", ""), "/data/a=b/");
    EXPECT_EQ(FindConfigValue(lines, "empty value", "default"), "");
    EXPECT_EQ(FindConfigValue(lines, "Missing", " kept as given "), " kept as given ");
    EXPECT_EQ(FindConfigValue(lines, "a line without the sign", "none"), "none");
    // The blank last line still counts as a line, which gives 6.
    EXPECT_EQ(lines.GetLineCount(), 6u);
}

// The width is counted in characters and padded with spaces. "\xC3\xA9t\xC3\xA9" is five bytes but
// three columns, so a width of 4 adds one space and a width of 2 keeps the first two characters
// (three bytes).
TEST(FitToColumnsTest, PadsOrCutsToTheFieldWidth)
{
    EXPECT_EQ(FitToColumns("", 4), "    ");
    EXPECT_EQ(FitToColumns("ab", 4), "ab  ");
    EXPECT_EQ(FitToColumns("abcdef", 4), "abcd");
    // Characters, not bytes, are columns; none is cut in half.
    EXPECT_EQ(FitToColumns("\xC3\xA9t\xC3\xA9", 4), "\xC3\xA9t\xC3\xA9 ");
    EXPECT_EQ(FitToColumns("\xC3\xA9t\xC3\xA9", 2), "\xC3\xA9t");
}

// Adds save and open helpers, plus a set-up filled with non-default values, to the shared document
// fixture.
class ConfigFileTest : public DocumentFixture {
protected:
    // Saves the document to setup.kvr in the temporary tree, expects success and returns the bytes
    // written.
    std::string Save()
    {
        const std::string path = tree.PathOf("setup.kvr");
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return ReadFileText(path);
    }

    // Writes the content to open.kvr and returns what OnOpenDocument reports for it.
    bool Open(const std::string& content) { return doc.OnOpenDocument(tree.Write("open.kvr", content)); }

    // A set-up that differs from the defaults in every value: the settings, the
    // filters and the document's folder lists.
    void FillSetUp()
    {
        // The document's folder lists are what the tests compare after saving and reading, so they
        // are copied from the settings just filled.
        FillSettings();
        const ClAppSettings& settings = GetAppSettings();
        doc.m_includeFolders = settings.m_includeFolders;
        doc.m_excludeFolders = settings.m_excludeFolders;
        doc.m_protectFolders = settings.m_protectFolders;
    }

    // Sets every value away from its default, so a value that is lost or swapped on the way
    // through the file shows.
    static void FillSettings()
    {
        ClAppSettings& settings = GetAppSettings();
        settings.m_checksumMethod = 9;
        settings.m_includeFolders = {"/data/photos/", "/data/with = sign/"};
        settings.m_excludeFolders = {"/data/photos/tmp/"};
        settings.m_protectFolders = {"/usr/", "/etc/", "/boot/"};
        settings.m_minSizeEnabled = true;
        settings.m_minSize = 12;
        settings.SetMinSizeUnit("KB");
        settings.m_maxSizeEnabled = false;
        // The largest 64-bit value must be written as all 20 digits and read back without
        // overflow.
        settings.m_maxSize = 18446744073709551615ull;
        settings.SetMaxSizeUnit("TB");
        ClFileFilterStore& store = GetFileFilterStore();
        // The existing filters are deleted first, so the store holds exactly these three filters.
        DeleteAllFilters(store.m_includeFilters);
        store.AddIncludeFilter("Pictures", "*.JPG;*.PNG", true);
        store.AddIncludeFilter("Sounds", "*.MP3", false);
        DeleteAllFilters(store.m_excludeFilters);
        store.AddExcludeFilter("Temporary", "*.TMP;~*", true);
    }
};

// Checks the 8-line box that opens every saved file: each line is 64 characters wide and all
// dynamic fields are padded to fit.
TEST_F(ConfigFileTest, TheHeaderBoxIsSixtyFourColumnsWide)
{
    // The date is taken before and after the save, so a save that crosses midnight still matches
    // one of the two.
    const std::string before = ClDateTime::Now().Format("%m/%d/%Y");
    const std::vector<std::string> lines = SplitLines(Save());
    const std::string after = ClDateTime::Now().Format("%m/%d/%Y");
    // The body can only start after the 8 box lines and one blank line, hence more than 9 lines.
    ASSERT_GT(lines.size(), 9u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Columns(lines[i]), 64u) << "line " << i + 1 << ": " << lines[i];
    EXPECT_EQ(lines[0], std::string(64, '*'));
    EXPECT_EQ(lines[1], "*                  KELVARON CONFIGURATION FILE                 *");
    EXPECT_EQ(lines[2], "*" + std::string(62, ' ') + "*");
    // 18 characters of text plus 45 spaces plus the closing '*' make 64.
    EXPECT_EQ(lines[3], "* APP VER  : 1.0.2" + std::string(45, ' ') + "*");
    EXPECT_EQ(lines[4], "* FILE VER : 1.0" + std::string(47, ' ') + "*");
    // Of the 64 columns, 13 are the prefix, 10 the date, 1 a space, 8 the time (colons at 26 and
    // 29) and 32 the padding and '*'.
    EXPECT_EQ(lines[5].substr(0, 13), "* DATE     : ");
    // Month, day, year, then the time: today's date in that order (either side of midnight).
    EXPECT_THAT(lines[5].substr(13, 10), ::testing::AnyOf(before, after));
    EXPECT_EQ(lines[5][23], ' ');
    EXPECT_EQ(lines[5][26], ':');
    EXPECT_EQ(lines[5][29], ':');
    EXPECT_EQ(lines[5].substr(32), std::string(31, ' ') + "*");
    // The user name is fitted into 50 columns: 13 + 50 + 1 = 64. A long or multibyte name is cut
    // by characters, not bytes.
    EXPECT_EQ(lines[6], "* USER     : " + FitToColumns(GetCurrentUserName(), 50) + "*");
    EXPECT_EQ(lines[7], std::string(64, '*'));
    // The empty line separates the box from the body, which starts at index 9.
    EXPECT_EQ(lines[8], "");
}

// With no folders, filters or changed settings, every list is still written as its count line with
// a value of 0. "Checksum = 3" is the fixture's setting; reading a file without the key gives 1
// instead.
TEST_F(ConfigFileTest, AnEmptySetUpWritesEveryCountAsZero)
{
    doc.m_protectFolders.clear();
    DeleteAllFilters(GetFileFilterStore().m_includeFilters);
    DeleteAllFilters(GetFileFilterStore().m_excludeFilters);
    const std::string text = Save();
    // Lines end with '\n' only; no '\r' is written.
    EXPECT_EQ(text.find('\r'), std::string::npos);
    const std::vector<std::string> lines = SplitLines(text);
    // Skips the 8 box lines and the blank line.
    const std::vector<std::string> body(lines.begin() + 9, lines.end());
    EXPECT_EQ(body,
              (std::vector<std::string>{
                  "Checksum = 3",
                  "Scan Include Folder Count = 0",
                  "Scan Exclude Folder Count = 0",
                  "Scan System Folder Count = 0",
                  "Minimum Size Filter Enabled = False",
                  "Minimum Size = 0",
                  "Minimum Size Unit = B",
                  "Maximum Size Filter Enabled = False",
                  "Maximum Size = 0",
                  "Maximum Size Unit = B",
                  "Include Mask Count = 0",
                  "Exclude Mask Count = 0",
              }));
    // The last line is terminated too.
    EXPECT_EQ(text.back(), '\n');
}

// The order is fixed: each count comes before its items, items are indexed from 0, and each filter
// writes its name, masks and selection as three keys. A folder containing " = " is written as is;
// reading splits at the first '=', so it survives.
TEST_F(ConfigFileTest, TheBodyListsEveryValueInOrder)
{
    FillSetUp();
    const std::vector<std::string> lines = SplitLines(Save());
    const std::vector<std::string> body(lines.begin() + 9, lines.end());
    EXPECT_EQ(body,
              (std::vector<std::string>{
                  "Checksum = 9",
                  "Scan Include Folder Count = 2",
                  "Scan Include Folder 0 = /data/photos/",
                  "Scan Include Folder 1 = /data/with = sign/",
                  "Scan Exclude Folder Count = 1",
                  "Scan Exclude Folder 0 = /data/photos/tmp/",
                  "Scan System Folder Count = 3",
                  "Scan System Folder 0 = /usr/",
                  "Scan System Folder 1 = /etc/",
                  "Scan System Folder 2 = /boot/",
                  "Minimum Size Filter Enabled = True",
                  "Minimum Size = 12",
                  "Minimum Size Unit = KB",
                  "Maximum Size Filter Enabled = False",
                  "Maximum Size = 18446744073709551615",
                  "Maximum Size Unit = TB",
                  "Include Mask Count = 2",
                  "Include Mask Name 0 = Pictures",
                  "Include Mask Filter 0 = *.JPG;*.PNG",
                  "Include Mask Filter Selection 0 = True",
                  "Include Mask Name 1 = Sounds",
                  "Include Mask Filter 1 = *.MP3",
                  "Include Mask Filter Selection 1 = False",
                  "Exclude Mask Count = 1",
                  "Exclude Mask Name 0 = Temporary",
                  "Exclude Mask Filter 0 = *.TMP;~*",
                  "Exclude Mask Filter Selection 0 = True",
              }));
}

TEST_F(ConfigFileTest, AWrittenFileReadsBackWhole)
{
    FillSetUp();
    const std::string text = Save();
    // Copies are taken before the global state is reset below, so the comparisons are against what
    // was written.
    const ClAppSettings written = GetAppSettings();
    const ClFileFilterStore writtenStore = GetFileFilterStore();

    // Resetting the settings and filters means every matching value must have come from the file.
    GetAppSettings() = ClAppSettings();
    GetFileFilterStore().ResetToDefaults();
    // Marked as changed so that the check afterwards shows opening clears the flag.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(Open(text));

    const ClAppSettings& read = GetAppSettings();
    EXPECT_EQ(read.m_checksumMethod, written.m_checksumMethod);
    EXPECT_EQ(doc.m_includeFolders, written.m_includeFolders);
    EXPECT_EQ(doc.m_excludeFolders, written.m_excludeFolders);
    EXPECT_EQ(doc.m_protectFolders, written.m_protectFolders);
    EXPECT_EQ(read.m_minSizeEnabled, written.m_minSizeEnabled);
    EXPECT_EQ(read.m_minSize, written.m_minSize);
    EXPECT_EQ(read.GetMinSizeUnit(), written.GetMinSizeUnit());
    EXPECT_EQ(read.m_maxSizeEnabled, written.m_maxSizeEnabled);
    EXPECT_EQ(read.m_maxSize, written.m_maxSize);
    EXPECT_EQ(read.GetMaxSizeUnit(), written.GetMaxSizeUnit());
    const ClFileFilterStore& store = GetFileFilterStore();
    ASSERT_EQ(store.m_includeFilters.size(), 2u);
    ASSERT_EQ(store.m_excludeFilters.size(), 1u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(store.m_includeFilters[i].GetName(), writtenStore.m_includeFilters[i].GetName());
        EXPECT_EQ(store.m_includeFilters[i].GetFilters(), writtenStore.m_includeFilters[i].GetFilters());
        EXPECT_EQ(store.m_includeFilters[i].m_selected, writtenStore.m_includeFilters[i].m_selected);
    }
    // The exclude filter is compared by its masks, which contain both ';' and '~'.
    EXPECT_EQ(store.m_excludeFilters[0].GetFilters(), "*.TMP;~*");
    EXPECT_FALSE(doc.IsModified());
    // Opening refreshes the view exactly once.
    EXPECT_EQ(view.updates, 1);
    // The document takes the opened file's path, and its title is the file name alone.
    EXPECT_EQ(doc.GetPathName(), tree.PathOf("open.kvr"));
    EXPECT_EQ(doc.GetTitle(), "open.kvr");
}

// The header alone is accepted, and every body key it lacks takes its reading default. These
// defaults differ from the values FillSetUp chose, so each one shows.
TEST_F(ConfigFileTest, AFileWithOnlyTheHeaderGivesTheReadingDefaults)
{
    FillSetUp();
    doc.m_includeFolders = {"/x/"};
    const std::string text = Save();
    // find("\n\n") lands at the end of the box's last line; + 2 keeps that newline and the blank
    // line, and drops the whole body.
    ASSERT_TRUE(Open(text.substr(0, text.find("\n\n") + 2)));

    const ClAppSettings& settings = GetAppSettings();
    // The default method when the file has no Checksum key is 1.
    EXPECT_EQ(settings.m_checksumMethod, 1);
    EXPECT_TRUE(doc.m_includeFolders.empty());
    EXPECT_TRUE(doc.m_excludeFolders.empty());
    EXPECT_TRUE(doc.m_protectFolders.empty());
    EXPECT_FALSE(settings.m_minSizeEnabled);
    EXPECT_FALSE(settings.m_maxSizeEnabled);
    EXPECT_EQ(settings.m_minSize, 0u);
    EXPECT_EQ(settings.GetMinSizeUnit(), "B");
    EXPECT_EQ(settings.GetMaxSizeUnit(), "B");
    // The filters stay as they were.
    EXPECT_EQ(GetFileFilterStore().m_includeFilters.size(), 2u);
    EXPECT_EQ(GetFileFilterStore().m_excludeFilters.size(), 1u);
}

// Each case opens one small file and checks the method, the include folders, and the first include
// filter.
TEST_F(ConfigFileTest, ReadingCases)
{
    // includeFilters is the expected size of the include list; the two fields after it describe
    // the list's first filter.
    struct Case {
        const char* name;
        const char* text;
        int method;
        std::vector<std::string> include;
        std::size_t includeFilters;
        bool firstFilterSelected;
        std::string firstFilterMasks;
    };
    // The store holds the ten default include filters before each case.
    const Case cases[] = {
        {"keys in any case, blanks anywhere", "   checksum=8   \r\n", 8, {}, 10, true, "*"},
        {"first occurrence counts", "Checksum = 4\nCHECKSUM = 5\n", 4, {}, 10, true, "*"},
        {"a method outside 0 to 9 is kept", "Checksum = 42\n", 42, {}, 10, true, "*"},
        {"folders: missing and blank items skipped, trimmed",
         "Scan Include Folder Count = 4\nScan Include Folder 0 =  /a/ \nScan Include Folder 1 =   \n"
         "Scan Include Folder 3 = /c=d/\n",
         1,
         {"/a/", "/c=d/"},
         10,
         true,
         "*"},
        {"a count that is no number empties the folders",
         "Scan Include Folder Count = many\nScan Include Folder 0 = /a/\n",
         1,
         {},
         10,
         true,
         "*"},
        {"a negative count reads nothing",
         "Scan Include Folder Count = -3\nScan Include Folder 0 = /a/\n",
         1,
         {},
         10,
         true,
         "*"},
        {"a mask count of 0 leaves the filters", "Include Mask Count = 0\n", 1, {}, 10, true, "*"},
        {"selection must be exactly True",
         "Include Mask Count = 1\nInclude Mask Name 0 = Text\nInclude Mask Filter 0 = *.txt; ;*.TXT;*.doc;\n"
         "Include Mask Filter Selection 0 = true\n",
         1,
         {},
         1,
         false,
         "*.txt;*.doc"},
        {"a filter the file does not hold is added empty",
         "Include Mask Count = 2\nInclude Mask Name 0 = A\nInclude Mask Filter 0 = *.a\nInclude Mask Filter Selection 0 = True\n",
         1,
         {},
         2,
         true,
         "*.a"},
    };
    // The filters are reset for each case so no case sees another's. The settings need no reset,
    // since opening sets every value, from the file or from its default.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GetFileFilterStore().ResetToDefaults();
        // "selection must be exactly True": a mask count of 1 replaces the ten defaults. The
        // lowercase "true" reads as false. The blank mask, the trailing empty item and "*.TXT",
        // which differs from "*.txt" only in case, are all dropped.
        ASSERT_TRUE(Open(c.text));
        EXPECT_EQ(GetAppSettings().m_checksumMethod, c.method);
        EXPECT_EQ(doc.m_includeFolders, c.include);
        const ClFileFilterList& filters = GetFileFilterStore().m_includeFilters;
        ASSERT_EQ(filters.size(), c.includeFilters);
        EXPECT_EQ(filters[0].m_selected, c.firstFilterSelected);
        EXPECT_EQ(filters[0].GetFilters(), c.firstFilterMasks);
    }
}

TEST_F(ConfigFileTest, FoldersAndMasksLongerThanAnyPathAreDropped)
{
    // One folder line of 15 MB, under the size a configuration file may have;
    // the longest folder a path can be stays, one byte more does not.
    const std::string huge = "/" + std::string(15 * 1024 * 1024, 'x') + "/";
    // 1 + 4093 + 1 = 4095 bytes, the longest folder that stays; tooLong adds one byte for 4096.
    const std::string longest = "/" + std::string(4093, 'y') + "/";
    const std::string tooLong = longest + "z";
    ASSERT_TRUE(Open("Scan Include Folder Count = 3\nScan Include Folder 0 = /a/\nScan Include Folder 1 = " + huge +
                     "\nScan Include Folder 2 = " + longest +
                     "\nScan System Folder Count = 1\nScan System Folder 0 = " + tooLong +
                     "\nInclude Mask Count = 2\nInclude Mask Name 0 = Mixed\nInclude Mask Filter 0 = *.a; " + tooLong +
                     " ;*.b\nInclude Mask Name 1 = Only long\nInclude Mask Filter 1 = " + tooLong + "\n"));
    // The 15 MB folder and its neighbours are handled independently: the huge one is dropped and
    // the others keep their order.
    EXPECT_EQ(doc.m_includeFolders, (std::vector<std::string>{"/a/", longest}));
    // The only system folder is too long, so the list ends up empty rather than holding a cut
    // name.
    EXPECT_TRUE(doc.m_protectFolders.empty());
    const ClFileFilterList& filters = GetFileFilterStore().m_includeFilters;
    ASSERT_EQ(filters.size(), 2u);
    // A mask that is too long is dropped from the middle of a list; its neighbours stay.
    EXPECT_EQ(filters[0].GetFilters(), "*.a;*.b");
    EXPECT_EQ(filters[1].GetName(), "Only long");
    // A filter whose only mask was dropped is still kept, with its name and no masks.
    EXPECT_EQ(filters[1].GetMaskCount(), 0);
}

// The counts, two billion folders and INT_MAX filters, are far above what the file holds. Only the
// items present are read, and missing index 1 is skipped without error.
TEST_F(ConfigFileTest, AHugeCountCostsNoMoreThanTheLinesPresent)
{
    ASSERT_TRUE(
        Open("Scan Exclude Folder Count = 2000000000\nScan Exclude Folder 0 = /a/\nScan Exclude Folder 2 = /c/\n"
             "Exclude Mask Count = 2147483647\nExclude Mask Name 0 = X\n"));
    EXPECT_EQ(doc.m_excludeFolders, (std::vector<std::string>{"/a/", "/c/"}));
    // Only the filter the file holds.
    ASSERT_EQ(GetFileFilterStore().m_excludeFilters.size(), 1u);
    EXPECT_EQ(GetFileFilterStore().m_excludeFilters[0].GetName(), "X");
}

// Counts of two billion with 300000 padding lines that belong to no list. Exclude Mask Name 7 is
// the only key that backs a list, and it yields one filter rather than eight.
TEST_F(ConfigFileTest, OnlyKeysOfAListBackItsCount)
{
    // Blank lines and keys of other names cannot hold an item of a list: a file
    // padded with them must not turn a huge count into as many filters.
    std::string padding(200000, '\n');
    // Keys such as "0", "1", … look like indices but name no list.
    for (int i = 0; i < 100000; ++i)
        padding += std::to_string(i) + " = x\n";
    ASSERT_TRUE(Open("Include Mask Count = 2000000000\nExclude Mask Count = 2000000000\n"
                     "Exclude Mask Name 7 = Seven\nScan Include Folder Count = 2000000000\n" +
                     padding));
    EXPECT_TRUE(GetFileFilterStore().m_includeFilters.empty());
    ASSERT_EQ(GetFileFilterStore().m_excludeFilters.size(), 1u);
    EXPECT_EQ(GetFileFilterStore().m_excludeFilters[0].GetName(), "Seven");
    EXPECT_TRUE(doc.m_includeFolders.empty());
}

// Items are taken by index below the count, whatever their order in the file: Exclude 3 comes
// before Exclude 0 but is listed second. Index 4 is not below a count of 4, and "03" is not read
// as index 3.
TEST_F(ConfigFileTest, AGappedFileKeepsEveryItemBelowItsCountInIndexOrder)
{
    ASSERT_TRUE(Open("Scan Include Folder Count = 4\nScan Include Folder 0 = /i0/\nScan Include Folder 3 = /i3/\n"
                     "Scan Exclude Folder Count = 4\nScan Exclude Folder 3 = /e3/\nScan Exclude Folder 0 = /e0/\n"
                     "Scan System Folder Count = 4\nScan System Folder 0 = /p0/\nScan System Folder 3 = /p3/\n"
                     "Scan System Folder 4 = /above the count/\nScan System Folder 03 = /not an index/\n"
                     "Include Mask Count = 4\nInclude Mask Name 0 = A\nInclude Mask Filter 0 = *.a\n"
                     "Include Mask Filter Selection 3 = True\nInclude Mask Name 3 = D\nInclude Mask Filter 3 = *.d\n"
                     "Exclude Mask Count = 3\nExclude Mask Filter 2 = *.c\nExclude Mask Name 5 = above the count\n"));

    EXPECT_EQ(doc.m_includeFolders, (std::vector<std::string>{"/i0/", "/i3/"}));
    EXPECT_EQ(doc.m_excludeFolders, (std::vector<std::string>{"/e0/", "/e3/"}));
    EXPECT_EQ(doc.m_protectFolders, (std::vector<std::string>{"/p0/", "/p3/"}));
    // The filters the file leaves out below the count are there, empty.
    using Filters = std::vector<std::tuple<std::string, std::string, bool>>;
    // The selection of filter 3 comes before its name in the file and still applies. Filters 1 and
    // 2 have no keys and appear empty.
    EXPECT_EQ(Describe(GetFileFilterStore().m_includeFilters),
              (Filters{{"A", "*.a", false}, {"", "", false}, {"", "", false}, {"D", "*.d", true}}));
    // Only filter 2 has a key (its masks); filters 0 and 1 are empty, and Name 5 is above the
    // count of 3 and ignored.
    EXPECT_EQ(Describe(GetFileFilterStore().m_excludeFilters),
              (Filters{{"", "", false}, {"", "", false}, {"", "*.c", false}}));
}

// Filters and folders differ when the count is above what is present: each missing filter up to
// the count is added empty, while a missing folder is simply left out.
TEST_F(ConfigFileTest, ACountAboveTheFiltersPresentAddsEmptyFilters)
{
    ASSERT_TRUE(Open("Include Mask Count = 3\nInclude Mask Name 0 = A\nInclude Mask Filter 0 = *.a\n"
                     "Include Mask Filter Selection 0 = True\nInclude Mask Name 1 = B\nInclude Mask Filter 1 = *.b\n"
                     "Exclude Mask Count = 2\nExclude Mask Name 0 = T\nExclude Mask Filter 0 = *.tmp\n"
                     "Scan Include Folder Count = 3\nScan Include Folder 0 = /a/\nScan Include Folder 1 = /b/\n"));
    using Filters = std::vector<std::tuple<std::string, std::string, bool>>;
    EXPECT_EQ(Describe(GetFileFilterStore().m_includeFilters),
              (Filters{{"A", "*.a", true}, {"B", "*.b", false}, {"", "", false}}));
    // Filter T has no selection key, so it reads as not selected.
    EXPECT_EQ(Describe(GetFileFilterStore().m_excludeFilters), (Filters{{"T", "*.tmp", false}, {"", "", false}}));
    // A folder the count promises but the file lacks is skipped.
    EXPECT_EQ(doc.m_includeFolders, (std::vector<std::string>{"/a/", "/b/"}));
}

TEST_F(ConfigFileTest, AFolderNameWithALineBreakIsRefusedAndTheFileKept)
{
    // folders points at the document list that gets the bad name; shown is how the message prints
    // it, with the line break written as a backslash and a letter.
    struct {
        std::vector<std::string>* folders;
        std::string folder;
        std::string shown;
    } const cases[] = {
        {&doc.m_includeFolders, "/data/a\nScan System Folder Count = 0\n", "/data/a\\nScan System Folder Count = 0\\n"},
        {&doc.m_protectFolders, "/usr/\r", "/usr/\\r"},
    };
    // Existing content that must survive the refused save unchanged.
    const std::string path = tree.Write("kept.kvr", "old content");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // FillSetUp assigns the document's lists again, which drops the bad folder pushed by the
        // previous case.
        FillSetUp();
        c.folders->push_back(c.folder);
        // Marked as changed so the check after the refusal shows a failed save does not clear the
        // flag.
        doc.SetModifiedFlag(true);
        // Boxes are counted from here so the check expects exactly one new box.
        const std::size_t boxes = ui.Boxes().size();

        EXPECT_FALSE(doc.OnSaveDocument(path));

        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        // The message names the file and shows the folder with "\n" and "\r" escaped, so the box
        // never prints a raw line break.
        EXPECT_EQ(ui.Boxes().back(),
                  "Unable to save the configuration file " + path + ".\nThe folder \"" + c.shown +
                      "\" has a line break in its name, which a configuration file cannot hold.");
        EXPECT_EQ(ReadFileText(path), "old content");
        EXPECT_TRUE(doc.IsModified());
    }
}

TEST_F(ConfigFileTest, AFilterWithALineBreakIsRefusedAndTheFileKept)
{
    const std::string path = tree.Write("kept.kvr", "old content");
    // One filter has a break in its name, the other a '\r' in its masks followed by text that
    // would read as a key.
    const ClFileFilterMask cases[] = {{"Two\nlines", "*.txt", true},
                                      {"Masks", "*.txt;*.a\rInclude Mask Count = 0", false}};
    for (const ClFileFilterMask& filter : cases) {
        SCOPED_TRACE(filter.GetName());
        // FillSettings deletes every exclude filter, so the bad filter from the previous case is
        // gone.
        FillSetUp();
        GetFileFilterStore().m_excludeFilters.push_back(filter);
        const std::size_t boxes = ui.Boxes().size();

        EXPECT_FALSE(doc.OnSaveDocument(path));

        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_THAT(ui.Boxes().back(), ::testing::HasSubstr("has a line break in its name or masks"));
        EXPECT_EQ(ReadFileText(path), "old content");
    }
}

// A file is refused unless it holds at least one set-up key: random bytes, a picture, a settings
// file of another kind, and an empty file all fail, and none of them changes any setting, the
// path, the flag or the view.
TEST_F(ConfigFileTest, AFileWithoutAnySetUpKeyIsRefusedAndChangesNothing)
{
    FillSetUp();
    // A fixed seed makes the same megabyte of bytes on every run.
    std::mt19937 random(16);
    std::string randomBytes(1024 * 1024, '\0');
    for (char& byte : randomBytes)
        byte = static_cast<char>(random());
    // Starts and ends with the markers of a JPEG image, with 50000 random bytes between them.
    const std::string photo = "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00" + randomBytes.substr(0, 50000) + "\xFF\xD9";
    // The keys here come close to real ones but match none: "Checksums" is another key, and "01"
    // is not an index.
    const std::string otherSettings = "[General]\ncolor=blue\nChecksums = 3\nScan Include Folder 01 = /x/\n";
    doc.SetModifiedFlag(true);
    for (const std::string& content : {randomBytes, photo, otherSettings, std::string()}) {
        const std::string path = tree.Write("not a set-up.kvr", content);
        const std::size_t boxes = ui.Boxes().size();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back(), path + " is not a Kelvaron set-up file.");
    }
    const ClAppSettings& settings = GetAppSettings();
    // The values FillSetUp chose, unchanged by all four refusals.
    EXPECT_EQ(settings.m_checksumMethod, 9);
    EXPECT_EQ(doc.m_includeFolders, (std::vector<std::string>{"/data/photos/", "/data/with = sign/"}));
    EXPECT_EQ(doc.m_excludeFolders, std::vector<std::string>{"/data/photos/tmp/"});
    EXPECT_EQ(doc.m_protectFolders, (std::vector<std::string>{"/usr/", "/etc/", "/boot/"}));
    EXPECT_EQ(GetFileFilterStore().m_includeFilters.size(), 2u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(view.updates, 0);

    // A sparse hand-written file still opens, whatever key it holds.
    for (const char* sparse : {"checksum=8\n", "\n\n  scan system folder 0 = /p/\n", "Exclude Mask Name 2 = X\n"}) {
        SCOPED_TRACE(sparse);
        EXPECT_TRUE(Open(sparse));
    }
    // Each sparse file that opened took over the path.
    EXPECT_EQ(doc.GetPathName(), tree.PathOf("open.kvr"));
}

TEST_F(ConfigFileTest, ATruncatedFileIsReadAsFarAsItGoes)
{
    // The folder name holds an inner NUL, and the file ends mid-key with no newline.
    const char truncated[] = "Checksum = 8\nScan Include Folder Count = 1\nScan Include Folder 0 = /a\0b/\nScan Inc";
    // sizeof - 1 drops only the terminating NUL; the inner one stays in the string.
    ASSERT_TRUE(Open(std::string(truncated, sizeof truncated - 1)));
    EXPECT_EQ(GetAppSettings().m_checksumMethod, 8);
    ASSERT_EQ(doc.m_includeFolders.size(), 1u);
    // The NUL stays inside the name: 5 bytes, not the 2 a C string would give.
    EXPECT_EQ(doc.m_includeFolders[0], std::string("/a\0b/", 5));
}

// A named pipe, a file above the allowed size, a folder and a missing name are all refused with a
// message that starts with the same sentence. None of them touches the set-up.
TEST_F(ConfigFileTest, WhatIsNoConfigurationFileIsRefusedAndChangesNothing)
{
    FillSetUp();
    const std::string fifo = tree.PathOf("pipe.kvr");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = tree.PathOf("huge.kvr");
    {
        std::ofstream out(huge, std::ios::binary);
        const std::string line = "Checksum = 8\n";
        // Each line is 13 bytes. Writing continues while the running total is at most 17 MiB
        // (17825792), giving 1371215 lines and 17825795 bytes, just over 17 MiB.
        for (std::size_t written = 0; written <= 17u * 1024 * 1024; written += line.size())
            out << line;
    }
    doc.SetModifiedFlag(true);
    for (const std::string& path : {fifo, huge, tree.MakeFolder("folder.kvr"), tree.PathOf("missing.kvr")}) {
        SCOPED_TRACE(path);
        const std::size_t boxes = ui.Boxes().size();
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        // rfind(prefix, 0) == 0 checks that the message starts with the prefix; the reason that
        // follows differs from case to case.
        EXPECT_EQ(ui.Boxes().back().rfind("Unable to open the configuration file " + path + ".\n", 0), 0u);
    }
    EXPECT_EQ(GetAppSettings().m_checksumMethod, 9);
    EXPECT_EQ(GetFileFilterStore().m_includeFilters.size(), 2u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view.updates, 0);
}

// Tells whether a file was opened, by anyone, since the object was made.
class OpenWatch {
public:
    // m_events is declared before m_watching, so it is initialized first, which the second
    // initializer needs. m_watching is false if the inotify instance or the watch could not be
    // made.
    explicit OpenWatch(const std::string& path)
        : m_events(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watching(m_events.IsOpen() && ::inotify_add_watch(m_events.Get(), path.c_str(), IN_OPEN) >= 0)
    {
    }

    bool Watching() const { return m_watching; }
    // The system queues an event as the file is opened: nothing to wait for.
    bool Opened() const
    {
        // Aligned so the kernel can place inotify_event records in the buffer.
        alignas(inotify_event) char buffer[4096];
        // The descriptor is non-blocking: with no queued open, read returns -1 at once instead of
        // waiting.
        return ::read(m_events.Get(), buffer, sizeof buffer) > 0;
    }

private:
    ClFileDescriptor m_events;
    bool m_watching;
};

TEST_F(ConfigFileTest, OpeningAPipeADeviceOrAFolderSaysItIsNotAFileAndNeverOpensThePipe)
{
    FillSetUp();
    // Supplies a pipe, a link and a folder with the .kvr extension, which must all be refused.
    const NotFileNames names(tree, "", ".kvr");
    // Opening a pipe or a device can already do something (a pipe with a writer
    // waiting lets it go on): the name's type is looked at first.
    const OpenWatch pipeWatch(names.pipe);
    // The watch has to be in place before the open attempts, or an open of the pipe would go
    // unseen.
    ASSERT_TRUE(pipeWatch.Watching());
    const std::string toNull = tree.PathOf("null.kvr");
    const std::string toZero = tree.PathOf("zero.kvr");
    // Links to devices: opening /dev/zero and reading it would never reach an end.
    fs::create_symlink("/dev/null", toNull);
    fs::create_symlink("/dev/zero", toZero);
    doc.SetModifiedFlag(true);
    for (const std::string& path : {names.pipe, names.link, names.folder, toNull, toZero}) {
        SCOPED_TRACE(path);
        // Answers the save-changes question that OnFileOpen asks for the changed set-up.
        ui.QueueAnswer(IDNO); // the modified set-up is not saved first
        // The name the open dialog returns.
        ui.openAnswers.push_back(path);
        doc.OnFileOpen();
        EXPECT_EQ(ui.Boxes().back(),
                  "Unable to open the configuration file " + path +
                      ".\nIt is not a file but a folder, a named pipe or a device; choose another name.");
    }
    // The check of the name's type came before any open, so the pipe was never opened.
    EXPECT_FALSE(pipeWatch.Opened());
    EXPECT_TRUE(names.Unchanged());
    EXPECT_EQ(GetAppSettings().m_checksumMethod, 9);
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_EQ(view.updates, 0);
}

TEST_F(ConfigFileTest, SavingReplacesTheFileWholeAndKeepsItsPermissions)
{
    const std::string path = tree.Write("kept.kvr", "old content");
    // Permission bits rw-r----- (0640), which the save must keep.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.IsModified());
    // The old content is gone; the file now starts with the 64-star line of the box.
    EXPECT_EQ(ReadFileText(path).rfind(std::string(64, '*') + "\n", 0), 0u);
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Nothing is left beside it.
    std::vector<std::string> names;
    // Only kept.kvr is in the folder, so no temporary file was left next to it.
    for (const auto& entry : fs::directory_iterator(tree.Root()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"kept.kvr"}));
}

// Saving through a link writes into the target; the link itself stays, and the document keeps the
// link's path.
TEST_F(ConfigFileTest, SavingThroughALinkWritesTheFileItNames)
{
    const std::string target = tree.Write("elsewhere/real.kvr", "old content");
    const std::string link = tree.PathOf("link.kvr");
    fs::create_symlink(target, link);
    ASSERT_TRUE(doc.OnSaveDocument(link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFileText(target).rfind(std::string(64, '*') + "\n", 0), 0u);
    EXPECT_EQ(doc.GetPathName(), link);
}

TEST_F(ConfigFileTest, ASaveThatFailsIsToldAndLeavesNothing)
{
    // A path whose folders do not exist, so the save cannot create the file.
    const std::string path = tree.PathOf("no/such/folder/setup.kvr");
    doc.SetModifiedFlag(true);
    EXPECT_FALSE(doc.OnSaveDocument(path));
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0].rfind("Unable to save the configuration file " + path + ".\n", 0), 0u);
    // A failed save leaves the flag set and the document still has no path.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.GetPathName().empty());
}

TEST_F(ConfigFileTest, SaveAsOntoWhatIsNotAFileIsRefusedAndReplacesNothing)
{
    const NotFileNames names(tree, "", ".kvr");
    ASSERT_TRUE(names.Unchanged());
    for (const std::string& path : {names.pipe, names.link, names.folder}) {
        SCOPED_TRACE(path);
        // The name chosen in the save dialog.
        ui.saveAnswers.push_back(path);
        doc.OnFileSaveAs();
        EXPECT_EQ(ui.Boxes().back(),
                  "Unable to save the configuration file " + path +
                      ".\nIt is not a file but a folder, a named pipe or a device; choose another name.");
        EXPECT_TRUE(doc.GetPathName().empty());
    }
    EXPECT_TRUE(names.Unchanged());
    std::size_t entries = 0;
    // NotFileNames made three entries; a count of 3 means no file was created or left beside them.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tree.Root()))
        ++entries;
    EXPECT_EQ(entries, 3u) << "no temporary file is left";
}

TEST_F(ConfigFileTest, SaveAsAsksForANameAndOpenReusesTheDocument)
{
    FillSetUp();
    const std::string path = tree.PathOf("chosen.kvr");
    ui.saveAnswers.push_back(path);
    doc.OnFileSaveAs();
    ASSERT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_EQ(ui.saveRequests[0].defaultExtension, "kvr");
    // A document that was never saved offers "Untitled" as its file name.
    EXPECT_EQ(ui.saveRequests[0].fileName, "Untitled");
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(doc.GetPathName(), path);

    GetAppSettings().m_checksumMethod = 3;
    doc.SetModifiedFlag(true);
    // Declines to save the change of method to 3, so opening reads back the 9 that was saved.
    ui.QueueAnswer(IDNO);
    ui.openAnswers.push_back(path);
    doc.OnFileOpen();
    // The question names the document by its file name.
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{"Save changes to chosen.kvr?"}));
    EXPECT_EQ(GetAppSettings().m_checksumMethod, 9);
    EXPECT_FALSE(doc.IsModified());

    // Save writes to the file the document came from, without asking.
    GetAppSettings().m_checksumMethod = 8;
    // ID_FILE_SAVE reuses the document's path: no new dialog request is made, and the file gets
    // the new method.
    ASSERT_TRUE(doc.OnCommand(ID_FILE_SAVE));
    EXPECT_EQ(ui.saveRequests.size(), 1u);
    EXPECT_NE(ReadFileText(path).find("\nChecksum = 8\n"), std::string::npos);
}

} // namespace
