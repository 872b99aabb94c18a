/*
 * Checks ClFileFilterMask and ClFileFilterStore through their public results. A filter's
 * semicolon-separated text is expected to split into trimmed masks, drop repeats whatever their
 * case, and be joined back with ";" by GetFilters. The store checks compare the built-in default
 * lists with a table. They then check that ResetToDefaults copies those defaults into the editable
 * include and exclude lists, and that only selected filters feed the joined mask text and the mask
 * vectors. The helpers read masks by index, find filters by name and set selection flags directly,
 * so each case states exactly which filters count.
 */
#include "app/FileFilterStore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Reads the masks through GetMaskCount and GetMaskAt so cases compare against a plain vector; a
// filter with no masks gives an empty vector.
std::vector<std::string> MasksOf(const ClFileFilterMask& filter)
{
    std::vector<std::string> masks;
    for (int index = 0; index < filter.GetMaskCount(); ++index)
        masks.push_back(filter.GetMaskAt(index));
    return masks;
}

// Returns the first filter whose name matches exactly, case included, or nullptr. The pointer is
// into `list` and holds only while the list is unchanged.
const ClFileFilterMask* FindFilter(const ClFileFilterList& list, const std::string& name)
{
    for (const ClFileFilterMask& filter : list)
        if (filter.GetName() == name)
            return &filter;
    return nullptr;
}

// Leaves selected exactly the filters named in `names` and clears every other one, so an earlier
// selection such as the default "Any File" cannot leak into the result.
void SelectOnly(ClFileFilterList& list, const std::vector<std::string>& names)
{
    for (ClFileFilterMask& filter : list) {
        filter.m_selected = false;
        // The OR keeps a match found earlier in `names`, so a name listed twice changes nothing.
        for (const std::string& name : names)
            filter.m_selected = filter.m_selected || filter.GetName() == name;
    }
}

// One row of the split table: the input text, the masks expected in order, and the text GetFilters
// should give back.
struct SplitCase {
    std::string text;
    std::vector<std::string> masks;
    std::string joined;
};

} // namespace

TEST(FileFilterMask, SplitsTrimsAndDropsRepeatsWhateverTheirCase)
{
    // Trace of "  *.txt  ;;*.TXT; *.doc;": splitting on ";" gives "  *.txt  ", "", "*.TXT", "
    // *.doc", "". Trimming and dropping empties leaves *.txt, *.TXT, *.doc, and *.TXT goes as a
    // case-blind repeat, leaving "*.txt;*.doc". Trimming covers \t \r \n \v \f, while the inner
    // space of "a b" stays.
    const std::vector<SplitCase> cases = {
        {"", {}, ""},
        {";;", {}, ""},
        {" \t ", {}, ""},
        {"*.TXT", {"*.TXT"}, "*.TXT"},
        {"  *.txt  ;;*.TXT; *.doc;", {"*.txt", "*.doc"}, "*.txt;*.doc"},
        {"\t*.a\r\n;\v*.b\f;*.A", {"*.a", "*.b"}, "*.a;*.b"},
        {"a b;A B", {"a b"}, "a b"},
    };
    for (const SplitCase& test : cases) {
        const ClFileFilterMask filter("name", test.text, false);
        EXPECT_EQ(MasksOf(filter), test.masks) << "text: " << test.text;
        EXPECT_EQ(filter.GetFilters(), test.joined) << "text: " << test.text;
    }
}

TEST(FileFilterMask, AVeryLongFilterTextIsSplitWhole)
{
    // A hand-edited or damaged file may hold one filter with a huge number of
    // masks; each is kept once, in its first spelling, whatever the count.
    constexpr int kMasks = 200000;
    std::string text;
    // Builds 200000 distinct lower-case masks, each ended by ";".
    for (int i = 0; i < kMasks; ++i)
        text += "*.x" + std::to_string(i) + ";";
    // Then adds 200 upper-case, space-padded repeats of every thousandth mask. Each should be
    // trimmed and dropped, so the count stays at kMasks.
    for (int i = 0; i < kMasks; i += 1000)
        text += " *.X" + std::to_string(i) + " ;";
    const ClFileFilterMask filter("many", text, true);
    ASSERT_EQ(filter.GetMaskCount(), kMasks);
    EXPECT_EQ(filter.GetMaskAt(0), "*.x0");
    EXPECT_EQ(filter.GetMaskAt(kMasks - 1), "*.x" + std::to_string(kMasks - 1));
    // FindMask ignores case: "*.X123456" is found at the index where "*.x123456" was stored.
    EXPECT_EQ(filter.FindMask("*.X123456"), 123456);

    // Two selected copies of the big filter. The second's masks become "*.new;*.X7", and "*.X7"
    // repeats "*.x7" from the first filter, so the merge adds only "*.new": 200000 + 1 masks with
    // "*.new" last.
    ClFileFilterList list(2, filter);
    list[1].SetFilters("*.new;*.X7");
    ClFileFilterStore store;
    store.m_includeFilters = list;
    std::vector<std::string> masks;
    store.GetIncludeMasks(masks);
    ASSERT_EQ(masks.size(), static_cast<std::size_t>(kMasks + 1));
    EXPECT_EQ(masks.back(), "*.new");
}

TEST(FileFilterMask, SetFiltersReplacesEveryMask)
{
    ClFileFilterMask filter("name", "*.A;*.B", true);
    filter.SetFilters("*.C");
    EXPECT_EQ(MasksOf(filter), std::vector<std::string>{"*.C"});
    // SetFilters replaces only the masks; the selection flag and the name are kept.
    EXPECT_TRUE(filter.m_selected);
    EXPECT_EQ(filter.GetName(), "name");
}

TEST(FileFilterMask, FindsMasksTrimmedAndWithoutRegardToCase)
{
    const ClFileFilterMask filter("Text", "*.DOC;*.TXT", false);
    // Lookup trims the argument and ignores case, so " *.txt\t" finds index 1. It still compares
    // whole masks: the prefix "*.TX", the longer "*.TXT2", the inner space of "*. TXT" and the
    // empty text all give -1. HasMask must agree with FindMask != -1.
    const std::vector<std::pair<std::string, int>> cases = {
        {" *.txt\t", 1}, {"*.TXT", 1}, {"*.doc", 0}, {"*.TX", -1}, {"*.TXT2", -1}, {"*. TXT", -1}, {"", -1},
    };
    for (const auto& [mask, index] : cases) {
        EXPECT_EQ(filter.FindMask(mask), index) << "mask: " << mask;
        EXPECT_EQ(filter.HasMask(mask), index != -1) << "mask: " << mask;
    }
}

TEST(FileFilterMask, AddMaskKeepsTheFirstSpellingAndAppendsNewOnesAsPassed)
{
    ClFileFilterMask filter;
    // "*.JPG" is dropped as a repeat of "*.jpg", and " *.png" is stored with its leading space as
    // passed. HasMask("*.PNG") still finds it, so lookup trims and folds case on both sides.
    filter.AddMask("*.jpg");
    filter.AddMask("*.JPG");
    filter.AddMask(" *.png");
    EXPECT_EQ(MasksOf(filter), (std::vector<std::string>{"*.jpg", " *.png"}));
    EXPECT_TRUE(filter.HasMask("*.PNG"));
}

TEST(FileFilterMask, GetMaskAtOutsideTheMasksIsEmpty)
{
    const ClFileFilterMask filter("two", "*.A;*.B", false);
    // Indices below zero, past the end, or on an empty filter give "" instead of failing.
    EXPECT_EQ(filter.GetMaskAt(-1), "");
    EXPECT_EQ(filter.GetMaskAt(2), "");
    EXPECT_EQ(filter.GetMaskAt(1), "*.B");
    EXPECT_EQ(ClFileFilterMask().GetMaskAt(0), "");
}

TEST(FileFilterMask, RecognisesTheAnyFileMasks)
{
    // One matching mask is enough: "*.TXT;*" counts because of its second mask. The accepted forms
    // here are "*", "*.*", "*." and ".*", while "**" and "*.*x" do not count. Empty text has no
    // masks and gives false.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"*.TXT;*", true}, {"*.*", true},   {"*.", true},  {".*", true},
        {"*.TXT", false},  {"*.*x", false}, {"**", false}, {"", false},
    };
    for (const auto& [text, anyFile] : cases)
        EXPECT_EQ(ClFileFilterMask("f", text, false).IsAnyFileMask(), anyFile) << "text: " << text;

    // AddMask keeps " * " untrimmed, yet it is still recognised, so the any-file check trims each
    // mask.
    ClFileFilterMask untrimmed;
    untrimmed.AddMask(" * ");
    EXPECT_TRUE(untrimmed.IsAnyFileMask());
}

TEST(FileFilterMask, CopiesShareNothing)
{
    // Each copy holds its own name, masks and selection, so later edits to `copy` leave `original`
    // as it was.
    const ClFileFilterMask original("Text", "*.TXT", true);
    ClFileFilterMask copy(original);
    copy.SetName("Other");
    copy.AddMask("*.RTF");
    copy.m_selected = false;
    EXPECT_EQ(original.GetName(), "Text");
    EXPECT_EQ(original.GetFilters(), "*.TXT");
    EXPECT_TRUE(original.m_selected);
}

TEST(FileFilterStore, DefaultListsFollowTheBuiltInTable)
{
    // The mask texts as the split leaves them: the second "*.BZ2" of the
    // archives is gone, "*.RAW" stays in both music and photos.
    const std::vector<std::pair<std::string, std::string>> table = {
        {"Any File", "*"},
        {"Adobe Acrobat Files", "*.PDF"},
        {"Archive Files",
         "*.7Z;*.ACE;*.ALZ;*.ARC;*.ARJ;*.BZ2;*.CAB;*.JAR;*.LZH;*.PAK;*.RAR;*.AT3;*.TGZ;*.TAR;*.GZ;*.UHA;*.ZIP"},
        {"MS Office Files",
         "*.MDB;*.ADP;*.MDA;*.MDE;*.ADE;*.XL;*.XLA;*.XLS*;*.XLT;*.XLM;*.XLC;*.XLW;*.PPS;*.PPT*;*.DOC*;*.WRI"},
        {"Music Files", "*.M4A;*.MP4;*.M4P;*.AAC;*.AIFF;*.APE;*.AU;*.FLAC;*.MID;*.MP3;*.OGG;*.RAW;*.WAV;*.WMA"},
        {"Open Office Files", "*.ODT;*.ODS;*.ODG;*.ODP;*.ODM;*.ODF"},
        {"Photo Images",
         "*.BMP;*.GIF;*.ICO;*.JNG;*.JPG;*.JPEG;*.JPE;*.JP2;*.JPC;*.J2K;*.PNG;*.TIF;*.TIFF;*.EPS;*.CLP;"
         "*.CRW;*.CR2;*.DCX;*.EXR;*.KDC;*.PCX;*.PSD;*.RAW;*.SFW;*.WMF"},
        {"Text Files", "*.TXT;*.RTF"},
        {"Video Files", "*.3GP;*.SWF;*.FLA;*.FLV;*.MKV;*.MPEG;*.MPG;*.M1V;*.MP2;*.MPA;*.MPE;*.MOV;*.AVI;*.WMV;*.DIVX"},
        {"Web Files", "*.ASP;*.CSS;*.HTML;*.HTM;*.PHP;*.XHTML;*.JS"},
    };
    // A fresh store already holds the default lists, but its editable lists stay empty until
    // ResetToDefaults.
    const ClFileFilterStore store;
    const ClFileFilterList& includes = store.GetDefaultIncludeFilters();
    const ClFileFilterList& excludes = store.GetDefaultExcludeFilters();
    ASSERT_EQ(includes.size(), 10u);
    ASSERT_EQ(excludes.size(), 9u);
    // The exclude defaults are the include table without its first row "Any File": include row r
    // matches exclude row r - 1. Only include row 0 starts selected.
    for (std::size_t row = 0; row < table.size(); ++row) {
        const auto& [name, masks] = table[row];
        EXPECT_EQ(includes[row].GetName(), name);
        EXPECT_EQ(includes[row].GetFilters(), masks) << name;
        EXPECT_EQ(includes[row].m_selected, row == 0) << name;
        if (row > 0) {
            EXPECT_EQ(excludes[row - 1].GetName(), name);
            EXPECT_EQ(excludes[row - 1].GetFilters(), masks) << name;
            EXPECT_FALSE(excludes[row - 1].m_selected);
        }
    }
    EXPECT_TRUE(store.m_includeFilters.empty());
    EXPECT_TRUE(store.m_excludeFilters.empty());
}

TEST(FileFilterStore, ArchiveFilesHoldSeventeenMasks)
{
    const ClFileFilterStore store;
    const ClFileFilterMask* archives = FindFilter(store.GetDefaultIncludeFilters(), "Archive Files");
    ASSERT_NE(archives, nullptr);
    // Seventeen masks remain because the split drops the second "*.BZ2".
    EXPECT_EQ(archives->GetMaskCount(), 17);
    EXPECT_EQ(archives->GetFilters(),
              "*.7Z;*.ACE;*.ALZ;*.ARC;*.ARJ;*.BZ2;*.CAB;*.JAR;*.LZH;*.PAK;*.RAR;*.AT3;*.TGZ;*.TAR;*.GZ;*.UHA;*.ZIP");
}

TEST(FileFilterStore, ResetGivesIndependentCopiesOfTheDefaults)
{
    ClFileFilterStore store;
    // "mine" is added before the reset, and the reset replaces the lists, so the include list is
    // back to the 10 defaults. Its text is "*" because only "Any File" is selected, and the
    // exclude text is empty because no exclude default is selected.
    store.AddIncludeFilter("mine", "*.X", true);
    store.ResetToDefaults();
    EXPECT_EQ(store.m_includeFilters.size(), 10u);
    EXPECT_EQ(store.m_excludeFilters.size(), 9u);
    EXPECT_EQ(store.GetIncludeMaskText(), "*");
    EXPECT_EQ(store.GetExcludeMaskText(), "");

    // Editing the working copies and clearing the exclude list with DeleteAllFilters must leave
    // the defaults untouched, which shows the reset copied them and did not share them.
    store.m_includeFilters.front().SetFilters("*.CHANGED");
    store.m_includeFilters.front().m_selected = false;
    DeleteAllFilters(store.m_excludeFilters);
    EXPECT_TRUE(store.m_excludeFilters.empty());
    EXPECT_EQ(store.GetDefaultIncludeFilters().front().GetFilters(), "*");
    EXPECT_TRUE(store.GetDefaultIncludeFilters().front().m_selected);
    EXPECT_EQ(store.GetDefaultExcludeFilters().size(), 9u);
}

TEST(FileFilterStore, SelectedMasksAreJoinedInListOrderWithoutRepeats)
{
    ClFileFilterStore store;
    store.ResetToDefaults();
    // Music and photos both list "*.RAW". The joined text keeps it once, at its music position, so
    // the photo part runs "*.PSD;*.SFW": 14 + 24 = 38 masks.
    SelectOnly(store.m_includeFilters, {"Music Files", "Photo Images"});
    const std::string text = store.GetIncludeMaskText();
    EXPECT_EQ(text,
              "*.M4A;*.MP4;*.M4P;*.AAC;*.AIFF;*.APE;*.AU;*.FLAC;*.MID;*.MP3;*.OGG;*.RAW;*.WAV;*.WMA;"
              "*.BMP;*.GIF;*.ICO;*.JNG;*.JPG;*.JPEG;*.JPE;*.JP2;*.JPC;*.J2K;*.PNG;*.TIF;*.TIFF;*.EPS;"
              "*.CLP;*.CRW;*.CR2;*.DCX;*.EXR;*.KDC;*.PCX;*.PSD;*.SFW;*.WMF");

    // The "left over" entry checks that GetIncludeMasks replaces the vector's contents instead of
    // appending. Joining the result with ";" must then give the same text.
    std::vector<std::string> masks = {"left over"};
    store.GetIncludeMasks(masks);
    std::string joined;
    for (const std::string& mask : masks)
        joined += (joined.empty() ? "" : ";") + mask;
    EXPECT_EQ(joined, text);
}

TEST(FileFilterStore, RepeatsAcrossFiltersAreDroppedWhateverTheirCase)
{
    ClFileFilterStore store;
    // "*.TXT" in "upper" repeats "*.txt" from "lower" and is dropped, so the first spelling wins
    // and only "*.BAK" is added. "not selected" adds nothing even though its mask is unique.
    store.AddExcludeFilter("lower", "*.txt;*.log", true);
    store.AddExcludeFilter("not selected", "*.tmp", false);
    store.AddExcludeFilter("upper", "*.TXT;*.BAK", true);
    EXPECT_EQ(store.GetExcludeMaskText(), "*.txt;*.log;*.BAK");
    std::vector<std::string> masks;
    store.GetExcludeMasks(masks);
    EXPECT_EQ(masks, (std::vector<std::string>{"*.txt", "*.log", "*.BAK"}));
}

TEST(FileFilterStore, NoSelectedFilterGivesNoMasks)
{
    ClFileFilterStore store;
    // A selected filter with empty text yields no masks, so the text stays empty even though one
    // filter is selected.
    store.AddIncludeFilter("", "", false);
    store.AddIncludeFilter("", "", true);
    store.AddIncludeFilter("off", "*.A", false);
    EXPECT_EQ(store.m_includeFilters.size(), 3u);
    EXPECT_EQ(store.GetIncludeMaskText(), "");
    std::vector<std::string> masks = {"left over"};
    // The stale "left over" entry must be cleared even when there is nothing to return.
    store.GetIncludeMasks(masks);
    EXPECT_TRUE(masks.empty());
}

TEST(FileFilterStore, TheProgramsStoreHoldsTheDefaults)
{
    // The program-wide store returned by GetFileFilterStore already holds the ten built-in include
    // defaults.
    EXPECT_EQ(GetFileFilterStore().GetDefaultIncludeFilters().size(), 10u);
}
