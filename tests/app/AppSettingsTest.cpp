/*
 * Checks how ClAppSettings loads, saves and reports on a settings file kept in a sandbox folder.
 * Each case writes values, either through the program's own single-value writers (Store) or as raw
 * bytes. It then binds a new ClAppSettings, loads it, and compares its fields, the shared filter
 * store or the file's exact bytes with what is expected. The filter lists live in
 * GetFileFilterStore(), not in the settings object, so a load changes them for every later case in
 * the process. Cases that need a file of their own declare a new SettingsSandbox first, because
 * Bind and LoadedFrom take no sandbox argument.
 */
#include "app/AppSettings.h"

#include "app/FileFilterStore.h"
#include "app/ProfileSection.h"
#include "app/SystemFolders.h"
#include "engine/TextHelpers.h"
#include "platform/Process.h"
#include "support/ReadOnlyFolder.h"
#include "NotAFileAtName.h"
#include "SettingsSandbox.h"
#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

// The size check comes first because for a text shorter than `end`, text.size() - end.size() would
// wrap around to a huge start; "ab" against "abc" gives false without comparing.
bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Reads the bytes in binary, so no line end is changed. A missing or unreadable file gives an
// empty string rather than a failure, and the cases that take `before` from a name with no file
// yet rely on that.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// The numbers and texts of one settings section, written through the program's own writers.
using Values = std::map<std::string, std::variant<int, std::string>>;

// Each value goes through a new bound settings object that is never loaded or saved: an int
// through WriteProfileInt and anything else through WriteProfileString. The file therefore holds
// the values in the program's own form, and a later Load reads them from it.
void Store(const Values& values)
{
    ClAppSettings writer;
    SettingsSandbox::Bind(writer);
    for (const auto& [key, value] : values) {
        // The variant holds one of two alternatives, so once get_if rules out the int, std::get
        // can only find a string.
        if (const int* number = std::get_if<int>(&value))
            writer.WriteProfileInt(key, *number);
        else
            writer.WriteProfileString(key, std::get<std::string>(value));
    }
}

// Loads a second object, so the case checks what Load reads back from the file rather than what
// the writer holds in memory. An empty map writes nothing, which gives the defaults.
ClAppSettings LoadedFrom(const Values& values)
{
    Store(values);
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    return settings;
}

// Settings loaded from a settings file holding exactly `bytes`.
ClAppSettings LoadedFromBytes(SettingsSandbox& sandbox, const std::string& bytes)
{
    // The bytes bypass the program's writers, so malformed or hand-edited forms can reach Load.
    sandbox.Tree().Write("config/Orvantis/Kelvaron.conf", bytes);
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    return settings;
}

// Flattens each filter into its name, mask text and selection, in list order, so two lists compare
// with EXPECT_EQ and print readably when they differ.
std::vector<std::tuple<std::string, std::string, bool>> Describe(const ClFileFilterList& filters)
{
    std::vector<std::tuple<std::string, std::string, bool>> described;
    for (const ClFileFilterMask& filter : filters)
        described.emplace_back(filter.GetName(), filter.GetFilters(), filter.m_selected);
    return described;
}

// The keep flag goes into an int and keeps its stored number, so a stored -7 reads back as -7
// rather than being folded to 1.
std::vector<std::tuple<int, int, int, int>> Describe(const ClAutoSelectionRules& rules)
{
    std::vector<std::tuple<int, int, int, int>> described;
    for (const ClAutoSelectionData& rule : rules)
        described.emplace_back(rule.m_nCriterion, rule.m_bKeepOptionA, rule.m_nOptionA, rule.m_nOptionB);
    return described;
}

// Each case has its sandbox for its whole run; m_sandbox's paths are used to plant files and read
// them back.
class AppSettingsTest : public testing::Test {
protected:
    SettingsSandbox m_sandbox;
};

} // namespace

// The include filters are cleared first, so the check that Load restores the defaults cannot pass
// merely because an earlier case left them there.
TEST_F(AppSettingsTest, AnEmptyConfigurationGivesTheDefaults)
{
    // Cleared through the shared store, since no settings object owns the filters.
    GetFileFilterStore().m_includeFilters.clear();
    const ClAppSettings settings = LoadedFrom({});
    EXPECT_EQ(settings.m_checksumMethod, 3);
    EXPECT_TRUE(settings.m_includeFolders.empty());
    EXPECT_TRUE(settings.m_excludeFolders.empty());
    EXPECT_EQ(settings.m_protectFolders, BuildDefaultProtectFolders());
    EXPECT_EQ(settings.m_protectFolders, settings.m_defaultProtectFolders);
    EXPECT_EQ(settings.GetExportDir(), "");
    // Unlike the export folder, whose default is empty, the report folder has a built-in default
    // under the documents folder.
    EXPECT_EQ(settings.GetReportDir(), GetMyDocumentsFolder() + "/Tessaryn/Reports/");
    EXPECT_EQ(Describe(settings.m_autoSelection),
              (std::vector<std::tuple<int, int, int, int>>{{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}}));
    EXPECT_FALSE(settings.m_minSizeEnabled);
    EXPECT_FALSE(settings.m_maxSizeEnabled);
    EXPECT_EQ(settings.m_minSize, 0u);
    EXPECT_EQ(settings.m_maxSize, 0u);
    EXPECT_EQ(settings.GetMinSizeUnit(), "B");
    EXPECT_EQ(settings.GetMaxSizeUnit(), "B");
    EXPECT_TRUE(settings.m_enableAutoUpdate);
    EXPECT_EQ(Describe(GetFileFilterStore().m_includeFilters),
              Describe(GetFileFilterStore().GetDefaultIncludeFilters()));
    EXPECT_EQ(GetFileFilterStore().GetIncludeMaskText(), "*");
    EXPECT_EQ(GetFileFilterStore().m_excludeFilters.size(), 9u);
}

// The defaults mix fixed paths with paths from the environment. TMPDIR is trimmed of blanks and
// its doubled trailing slash folded into one, so "  /scratch/tmp//  " becomes "/scratch/tmp/". The
// data and config homes come from the XDG variables, each ending in exactly one slash. The whole
// vector is compared, so the order counts too.
TEST_F(AppSettingsTest, DefaultProtectFoldersAreTheSystemFoldersInTheirOrder)
{
    const std::string data = m_sandbox.Tree().PathOf("data");
    const ScopedEnvironment temp("TMPDIR", "  /scratch/tmp//  ");
    const ScopedEnvironment dataHome("XDG_DATA_HOME", data);
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", m_sandbox.ConfigFolder());
    const std::vector<std::string> expected = {
        "/opt/", "/usr/",  "/var/",  "/scratch/tmp/", data + "/", m_sandbox.ConfigFolder() + "/",
        "/etc/", "/boot/", "/proc/", "/sys/",         "/dev/",    "/run/",
    };
    EXPECT_EQ(BuildDefaultProtectFolders(), expected);
    // A new object already holds the defaults before any Load.
    EXPECT_EQ(ClAppSettings().m_defaultProtectFolders, expected);
}

// The addresses are checked by form only: their scheme, how their path ends and their case. The
// support and help addresses carry no scheme at all, while the latest-version and download
// addresses start with plain http.
TEST_F(AppSettingsTest, BuiltInAddressesAreLowerCaseAndCarryTheProductCode)
{
    const ClAppSettings settings;
    const std::string latest = settings.GetLatestVersionUrl();
    EXPECT_EQ(latest.rfind("http://", 0), 0u);
    EXPECT_TRUE(EndsWith(latest, "/activate/zelmar_get_product_latest_version.php?")) << latest;
    const std::vector<std::pair<std::string, std::string>> others = {
        {settings.GetSupportUrl(), "/kelvar/support/"},
        {settings.GetHelpUrl(), "/kelvar/help/"},
        {settings.GetDownloadUrl(), "/kelvar/download/"},
    };
    for (const auto& [address, path] : others)
        EXPECT_TRUE(EndsWith(address, path)) << address;
    EXPECT_EQ(settings.GetSupportUrl().find("://"), std::string::npos);
    EXPECT_EQ(settings.GetHelpUrl().find("://"), std::string::npos);
    EXPECT_EQ(settings.GetDownloadUrl().rfind("http://", 0), 0u);
    // Lowering an address must change nothing, which means each one is already lower case.
    for (const std::string& address :
         {latest, settings.GetSupportUrl(), settings.GetHelpUrl(), settings.GetDownloadUrl()})
        EXPECT_EQ(address, ToLowerAscii(address));
}

// Each folder list is read from its Count key and the numbered items 0 to Count-1. Items are
// trimmed, blank items and missing indexes are skipped, and items past the count are not read. A
// negative or missing count reads none, and a count of two thousand million reads only the items
// that exist. For example, count 3 with {0, 2} present gives both.
TEST_F(AppSettingsTest, FolderCountsReadOnlyWhatIsStored)
{
    struct Case {
        std::optional<int> count;
        std::vector<std::pair<int, std::string>> items;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {3, {{0, " /a/ "}, {1, "   "}, {2, "\t/c/"}}, {"/a/", "/c/"}},
        {2, {{0, "/a/"}, {1, "/b/"}, {2, "/c/"}, {3, "/d/"}}, {"/a/", "/b/"}},
        {3, {{0, "/a/"}, {2, "/c/"}}, {"/a/", "/c/"}},
        {-1, {{0, "/a/"}}, {}},
        {std::nullopt, {{0, "/a/"}}, {}},
        {2'000'000'000, {{0, "/a/"}, {1, "/b/"}, {2, "/c/"}}, {"/a/", "/b/", "/c/"}},
    };
    // ScanProtectFoldersInReg=1 is stored in every round, since without it the protect list
    // ignores the file and would hold the defaults.
    for (const char* kind : {"Include", "Exclude", "Protect"}) {
        for (const Case& test : cases) {
            const SettingsSandbox sandbox;
            const std::string prefix = std::string("Scan") + kind + "Folder";
            Values values = {{"ScanProtectFoldersInReg", 1}};
            if (test.count)
                values[prefix + "Count"] = *test.count;
            for (const auto& [index, folder] : test.items)
                values[prefix + std::to_string(index)] = folder;
            const ClAppSettings settings = LoadedFrom(values);
            const std::map<std::string, std::vector<std::string>> lists = {
                {"Include", settings.m_includeFolders},
                {"Exclude", settings.m_excludeFolders},
                {"Protect", settings.m_protectFolders},
            };
            // The streamed count names the round that failed; -99 marks the round that stores no
            // count.
            EXPECT_EQ(lists.at(kind), test.expected) << kind << " count " << test.count.value_or(-99);
        }
    }
}

// The protect list comes from the file only when ScanProtectFoldersInReg is set. A stored list
// without the flag still loads the defaults, while with the flag a count of 0 gives an empty list
// instead of the defaults.
TEST_F(AppSettingsTest, ProtectFoldersComeFromTheFileOnlyWhenItSaysSo)
{
    const Values stored = {{"ScanProtectFolderCount", 1}, {"ScanProtectFolder0", "/mine/"}};
    EXPECT_EQ(LoadedFrom(stored).m_protectFolders, BuildDefaultProtectFolders());

    // The second load is made with a new sandbox in scope, so it does not see the values stored
    // for the first.
    const SettingsSandbox other;
    EXPECT_TRUE(LoadedFrom({{"ScanProtectFoldersInReg", 1}, {"ScanProtectFolderCount", 0}}).m_protectFolders.empty());
}

// Rules come from AutoSelCount and the numbered AutoSelCrit/AutoSelCritPref keys only when
// AutoSelRegistry is set; otherwise the three defaults stay. An unknown criterion (5) or one that
// is not a number ("abc") drops only its own rule, and a missing keep flag reads as 1. For
// example, criteria 0, 5 and 2 give two rules: 0 with its stored flag 0, and 2 with flag 1.
TEST_F(AppSettingsTest, AutoSelectionRulesSkipUnknownCriteria)
{
    using Rules = std::vector<std::tuple<int, int, int, int>>;
    const Rules defaults = {{0, 1, 0, 1}, {1, 1, 0, 1}, {2, 1, 0, 1}};
    const std::vector<std::pair<Values, Rules>> cases = {
        {{{"AutoSelCount", 1}, {"AutoSelCrit0", 2}, {"AutoSelCritPref0", 0}}, defaults},
        {{{"AutoSelRegistry", 1}, {"AutoSelCount", 0}, {"AutoSelCrit0", 2}}, {}},
        {{{"AutoSelRegistry", 1},
          {"AutoSelCount", 3},
          {"AutoSelCrit0", 0},
          {"AutoSelCritPref0", 0},
          {"AutoSelCrit1", 5},
          {"AutoSelCritPref1", 0},
          {"AutoSelCrit2", 2}},
         {{0, 0, 0, 1}, {2, 1, 0, 1}}},
        {{{"AutoSelRegistry", 1}, {"AutoSelCount", 2}, {"AutoSelCrit0", "abc"}, {"AutoSelCrit1", 1}}, {{1, 1, 0, 1}}},
        {{{"AutoSelRegistry", 1}, {"AutoSelCount", 2'000'000'000}, {"AutoSelCrit0", 1}, {"AutoSelCritPref0", 0}},
         {{1, 0, 0, 1}}},
    };
    // A new sandbox per case, so each case's keys are the only ones in its file.
    for (const auto& [values, rules] : cases) {
        const SettingsSandbox sandbox;
        EXPECT_EQ(Describe(LoadedFrom(values).m_autoSelection), rules);
    }
}

TEST_F(AppSettingsTest, AKeepFlagIsWrittenBackAsItWasRead)
{
    // Whatever the number, it goes back unchanged; only 0 keeps option B.
    ClAppSettings settings = LoadedFrom({{"AutoSelRegistry", 1},
                                         {"AutoSelCount", 3},
                                         {"AutoSelCrit0", 0},
                                         {"AutoSelCritPref0", 2},
                                         {"AutoSelCrit1", 1},
                                         {"AutoSelCritPref1", -7},
                                         {"AutoSelCrit2", 2},
                                         {"AutoSelCritPref2", 0}});
    EXPECT_EQ(Describe(settings.m_autoSelection),
              (std::vector<std::tuple<int, int, int, int>>{{0, 2, 0, 1}, {1, -7, 0, 1}, {2, 0, 0, 1}}));
    // Save writes all three rules back, so the values read next come from what Save stored, not
    // from the rules held in memory.
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.ReadProfileInt("AutoSelCritPref0", -1), 2);
    EXPECT_EQ(settings.ReadProfileInt("AutoSelCritPref1", -1), -7);
    EXPECT_EQ(settings.ReadProfileInt("AutoSelCritPref2", -1), 0);
}

// A mask count larger than the filters present fills the list up with empty, unselected filters,
// one per missing index. A missing name or selection reads as empty or false. So the include count
// of 3 with two filters gives a third {"", "", false}, and the exclude count of 2 with only a mask
// at 0 gives a nameless first filter and an empty second.
TEST_F(AppSettingsTest, ACountAboveTheFiltersPresentAddsEmptyFilters)
{
    const ClAppSettings settings = LoadedFrom({{"MasksInRegistry", 1},
                                               {"IncludeMaskCount", 3},
                                               {"IncludeMaskName0", "A"},
                                               {"IncludeMaskFilter0", "*.a"},
                                               {"IncludeMaskFilterSel0", 1},
                                               {"IncludeMaskName1", "B"},
                                               {"IncludeMaskFilter1", "*.b"},
                                               {"ExcludeMaskCount", 2},
                                               {"ExcludeMaskFilter0", "*.tmp"},
                                               {"ScanIncludeFolderCount", 3},
                                               {"ScanIncludeFolder0", "/a/"},
                                               {"ScanIncludeFolder1", "/b/"}});
    // The filters are checked in the shared store that Load filled, not in `settings`.
    const ClFileFilterStore& store = GetFileFilterStore();
    using Filters = std::vector<std::tuple<std::string, std::string, bool>>;
    EXPECT_EQ(Describe(store.m_includeFilters), (Filters{{"A", "*.a", true}, {"B", "*.b", false}, {"", "", false}}));
    EXPECT_EQ(Describe(store.m_excludeFilters), (Filters{{"", "*.tmp", false}, {"", "", false}}));
    // A folder the count promises but the file lacks is skipped.
    EXPECT_EQ(settings.m_includeFolders, (std::vector<std::string>{"/a/", "/b/"}));
}

// With MasksInRegistry set, stored lists replace the defaults wholly. No include count gives an
// empty include list even though IncludeMaskName0 is present, and an exclude count of two thousand
// million reads only the two filters stored. A mask text is split on ';' and trimmed, and a mask
// already present in another case is dropped: "*.tmp; *.TMP;*.bak" becomes "*.tmp;*.bak".
TEST_F(AppSettingsTest, StoredFiltersReplaceTheDefaults)
{
    LoadedFrom({{"MasksInRegistry", 1},
                {"ExcludeMaskCount", 2'000'000'000},
                {"ExcludeMaskName0", "Temp"},
                {"ExcludeMaskFilter0", "*.tmp; *.TMP;*.bak"},
                {"ExcludeMaskFilterSel0", 1},
                {"ExcludeMaskName1", "Logs"},
                {"ExcludeMaskFilter1", "*.log"},
                {"IncludeMaskName0", "never read"}});
    const ClFileFilterStore& store = GetFileFilterStore();
    EXPECT_TRUE(store.m_includeFilters.empty());
    using Filters = std::vector<std::tuple<std::string, std::string, bool>>;
    EXPECT_EQ(Describe(store.m_excludeFilters), (Filters{{"Temp", "*.tmp;*.bak", true}, {"Logs", "*.log", false}}));
    // Logs is not selected and adds nothing to the exclude mask text.
    EXPECT_EQ(store.GetExcludeMaskText(), "*.tmp;*.bak");
}

// Without MasksInRegistry the stored include filters are ignored, even with a count, and the
// built-in ones stay.
TEST_F(AppSettingsTest, FiltersStayBuiltInUntilTheFileSaysOtherwise)
{
    LoadedFrom({{"IncludeMaskCount", 1}, {"IncludeMaskName0", "Mine"}, {"IncludeMaskFilter0", "*.X"}});
    EXPECT_EQ(Describe(GetFileFilterStore().m_includeFilters),
              Describe(GetFileFilterStore().GetDefaultIncludeFilters()));
}

// A value that does not parse as its type keeps its default: a word, a number beyond int, or a
// fraction. Some values still read in part: MaxSizeEnabled=7 counts as true, MinSize=42abc gives
// 42, and a @ByteArray(...) form gives the bytes inside it. For folders, only exact indexes count
// (01 is not 1). An unquoted value with a comma is dropped, while a quoted one keeps its comma.
TEST_F(AppSettingsTest, UnreadableValuesKeepTheirDefaults)
{
    m_sandbox.Tree().Write("config/Orvantis/Kelvaron.conf",
                           "[KELVAR]\n"
                           "ChecksumMethod=abc\n"
                           "EnableAutoUpdate=99999999999\n"
                           "MinSizeEnabled=1.5\n"
                           "MaxSizeEnabled=7\n"
                           "MinSize=42abc\n"
                           "MaxSize=lots\n"
                           "MinSizeUnit=@ByteArray(KB)\n"
                           "ScanIncludeFolderCount=2000000000\n"
                           "ScanIncludeFolder0=/a/\n"
                           "ScanIncludeFolder01=/leading zero/\n"
                           "ScanIncludeFolder1=/x/, /y/\n"
                           "ScanIncludeFolder2=\"/quoted, with comma/\"\n"
                           "ScanIncludeFolder99999999999999=/too far/\n");
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    EXPECT_EQ(settings.m_checksumMethod, 3);
    EXPECT_TRUE(settings.m_enableAutoUpdate);
    EXPECT_FALSE(settings.m_minSizeEnabled);
    EXPECT_TRUE(settings.m_maxSizeEnabled);
    EXPECT_EQ(settings.m_minSize, 42u);
    EXPECT_EQ(settings.m_maxSize, 0u);
    EXPECT_EQ(settings.GetMinSizeUnit(), "KB");
    EXPECT_EQ(settings.m_includeFolders, (std::vector<std::string>{"/a/", "/quoted, with comma/"}));
}

// An override is taken exactly as stored, case included. Only the keys as spelt here are read:
// ProudctHelp, DownloadUrl, ProudctUpdate and ProudctSupport. ProductSupport is not one of them,
// so the built-in support address stays.
TEST_F(AppSettingsTest, AddressOverridesAreTakenAsTheyStand)
{
    const ClAppSettings defaults;
    const ClAppSettings settings = LoadedFrom({{"ProudctHelp", "HTTP://Help.Example.ORG/Kelvar/"},
                                               {"ProductSupport", "http://misspelt.example/"},
                                               {"DownloadUrl", "https://Download.Example.ORG/"}});
    EXPECT_EQ(settings.GetHelpUrl(), "HTTP://Help.Example.ORG/Kelvar/");
    EXPECT_EQ(settings.GetDownloadUrl(), "https://Download.Example.ORG/");
    EXPECT_EQ(settings.GetSupportUrl(), defaults.GetSupportUrl());
    EXPECT_EQ(settings.GetLatestVersionUrl(), defaults.GetLatestVersionUrl());

    // The second part uses a new sandbox, so the first part's overrides are not in its file.
    const SettingsSandbox other;
    const ClAppSettings overridden =
        LoadedFrom({{"ProudctUpdate", "http://127.0.0.1:1/v?"}, {"ProudctSupport", "Support.Example/"}});
    EXPECT_EQ(overridden.GetLatestVersionUrl(), "http://127.0.0.1:1/v?");
    EXPECT_EQ(overridden.GetSupportUrl(), "Support.Example/");
    // After Save the file still lacks the help and download keys: a save writes no address that
    // this run was not given.
    ASSERT_TRUE(overridden.Save());
    EXPECT_EQ(overridden.ReadProfileString("ProudctHelp", "absent"), "absent");
    EXPECT_EQ(overridden.ReadProfileString("DownloadUrl", "absent"), "absent");
}

// A full round trip. Every field is set to an unusual value and saved, the filter store is emptied
// so that only the file can refill it, and a new object is loaded. The extremes include the
// largest unsigned 64-bit size, folder names with bytes that are not UTF-8 and with the characters
// the format escapes or quotes, and a unit outside the usual ones. Each must come back byte for
// byte.
TEST_F(AppSettingsTest, SaveThenLoadGivesBackEveryField)
{
    ClAppSettings saved;
    SettingsSandbox::Bind(saved);
    saved.m_checksumMethod = 9;
    saved.m_includeFolders = {"/home/me/photos/", "/data/\xff\xfe odd/"};
    // Every character the file's form escapes or quotes: the written file must still read as settings.
    saved.m_excludeFolders = {"/home/me/photos/tmp/", "/ends\\\n\"in quotes\";=#\t\x01\x7f\\/"};
    saved.m_protectFolders = {"/etc/", "/srv/keep, this/"};
    saved.SetExportDir("/home/me/exports/");
    saved.SetReportDir("/home/me/reports/");
    saved.m_autoSelection = {{2, false, 0, 1}, {0, true, 0, 1}};
    saved.m_minSizeEnabled = true;
    saved.m_maxSizeEnabled = true;
    saved.m_minSize = 18'446'744'073'709'551'615ULL;
    saved.m_maxSize = 123'456'789'012ULL;
    saved.SetMinSizeUnit("KB");
    saved.SetMaxSizeUnit("odd unit");
    saved.m_enableAutoUpdate = false;
    ClFileFilterStore& store = GetFileFilterStore();
    // The store starts from the defaults and is changed in three ways the defaults lack: the first
    // include filter is removed, the new first one is selected, and an empty selected exclude
    // filter is added.
    store.ResetToDefaults();
    store.m_includeFilters.erase(store.m_includeFilters.begin());
    store.m_includeFilters.front().m_selected = true;
    store.AddExcludeFilter("", "", true);
    // Snapshots taken before the save, for comparison after the reload.
    const auto includes = Describe(store.m_includeFilters);
    const auto excludes = Describe(store.m_excludeFilters);
    ASSERT_TRUE(saved.Save());

    // Emptied so that the reload must bring the filters back from the file into the same store.
    DeleteAllFilters(store.m_includeFilters);
    DeleteAllFilters(store.m_excludeFilters);
    ClAppSettings loaded;
    SettingsSandbox::Bind(loaded);
    loaded.Load();
    EXPECT_EQ(loaded.m_checksumMethod, 9);
    EXPECT_EQ(loaded.m_includeFolders, saved.m_includeFolders);
    EXPECT_EQ(loaded.m_excludeFolders, saved.m_excludeFolders);
    EXPECT_EQ(loaded.m_protectFolders, saved.m_protectFolders);
    EXPECT_EQ(loaded.GetExportDir(), saved.GetExportDir());
    EXPECT_EQ(loaded.GetReportDir(), saved.GetReportDir());
    EXPECT_EQ(Describe(loaded.m_autoSelection), Describe(saved.m_autoSelection));
    EXPECT_TRUE(loaded.m_minSizeEnabled);
    EXPECT_TRUE(loaded.m_maxSizeEnabled);
    EXPECT_EQ(loaded.m_minSize, saved.m_minSize);
    EXPECT_EQ(loaded.m_maxSize, saved.m_maxSize);
    EXPECT_EQ(loaded.GetMinSizeUnit(), "KB");
    EXPECT_EQ(loaded.GetMaxSizeUnit(), "odd unit");
    EXPECT_FALSE(loaded.m_enableAutoUpdate);
    EXPECT_EQ(Describe(store.m_includeFilters), includes);
    EXPECT_EQ(Describe(store.m_excludeFilters), excludes);

    // The file holds the section header and the three flags that make Load take protect folders,
    // rules and masks from it. The rule saved with keep false is written as 0.
    const std::string file = ReadWholeFile(m_sandbox.SettingsFile());
    for (const char* line : {"[KELVAR]\n", "\nChecksumMethod=9\n", "\nScanProtectFoldersInReg=1\n",
                             "\nAutoSelRegistry=1\n", "\nMasksInRegistry=1\n", "\nAutoSelCritPref0=0\n"})
        EXPECT_NE(file.find(line), std::string::npos) << line;
}

// A shorter list rewrites its count and the items kept, but the items past the count stay in the
// file. Load reads only up to the count, so those items never come back.
TEST_F(AppSettingsTest, ShrinkingListsLeaveOldItemsUnread)
{
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.m_includeFolders = {"/1/", "/2/", "/3/", "/4/", "/5/"};
    ASSERT_TRUE(settings.Save());
    settings.m_includeFolders.resize(3);
    ASSERT_TRUE(settings.Save());
    EXPECT_EQ(settings.ReadProfileInt("ScanIncludeFolderCount", -1), 3);
    EXPECT_EQ(settings.ReadProfileString("ScanIncludeFolder4", ""), "/5/");

    ClAppSettings loaded;
    SettingsSandbox::Bind(loaded);
    loaded.Load();
    EXPECT_EQ(loaded.m_includeFolders, (std::vector<std::string>{"/1/", "/2/", "/3/"}));
}

// A save that cannot be written whole leaves the old file byte for byte and no temporary copy
// beside it. The limit lets a write grow only 100 bytes past the old file, which 500 long folder
// names exceed.
TEST_F(AppSettingsTest, AFailedSaveKeepsThePreviousFileWhole)
{
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.m_includeFolders = {"/kept/"};
    ASSERT_TRUE(settings.Save());
    const std::string before = ReadWholeFile(m_sandbox.SettingsFile());

    settings.m_includeFolders.assign(500, "/a/folder/whose/name/makes/the/file/too/long/to/write/");
    {
        // Scoped to this block, so the reads that follow run without the limit.
        const FileSizeLimit limit(before.size() + 100);
        EXPECT_FALSE(settings.Save());
    }
    // QSettings gives no reason here; what failed is told all the same.
    EXPECT_EQ(settings.GetSaveFailureMessage(), "Unable to save the settings to " + m_sandbox.SettingsFile() +
                                                    ".\nThey could not be written out, not even to a temporary copy.");
    // The old file's bytes are unchanged.
    EXPECT_EQ(ReadWholeFile(m_sandbox.SettingsFile()), before);
    std::vector<std::string> names;
    // The folder holds the settings file alone: the failed write left nothing behind.
    for (const auto& entry : std::filesystem::directory_iterator(m_sandbox.ConfigFolder() + "/Orvantis"))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Kelvaron.conf"});
}

TEST_F(AppSettingsTest, OnlyTheUsersOwnFileIsRead)
{
    // The organization's common file beside it holds values of the same names.
    m_sandbox.Tree().Write("config/Orvantis.conf",
                           "[KELVAR]\nChecksumMethod=8\nScanIncludeFolderCount=1\nScanIncludeFolder0=/shared/\n"
                           "LastMoveDir=/shared/\n");
    // The user's file holds only ExportDir, so any other value seen here could only have come from
    // the common file.
    const ClAppSettings settings = LoadedFrom({{"ExportDir", "/mine/"}});
    EXPECT_EQ(settings.m_checksumMethod, 3);
    EXPECT_TRUE(settings.m_includeFolders.empty());
    EXPECT_EQ(settings.GetExportDir(), "/mine/");
    // A single value is not taken from the common file either.
    EXPECT_EQ(settings.ReadProfileString("LastMoveDir", "/"), "/");
}

// Single values come back in the type they were written in: a negative int, a text, and bytes that
// are not UTF-8, unchanged. Reading a text key as an int gives the default rather than a parse of
// the text, and a missing key gives the default for either kind.
TEST_F(AppSettingsTest, ProfileValuesKeepTheirTypes)
{
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.WriteProfileInt("LastNumber", -5);
    settings.WriteProfileString("LastMoveDir", "/home/me/moved/");
    settings.WriteProfileString("Bytes", "/not\x80utf8/");
    EXPECT_EQ(settings.ReadProfileInt("LastNumber", 0), -5);
    EXPECT_EQ(settings.ReadProfileString("LastMoveDir", "/"), "/home/me/moved/");
    EXPECT_EQ(settings.ReadProfileString("Bytes", ""), "/not\x80utf8/");
    EXPECT_EQ(settings.ReadProfileInt("LastMoveDir", 7), 7);
    EXPECT_EQ(settings.ReadProfileString("Missing", "fallback"), "fallback");
    EXPECT_EQ(settings.ReadProfileInt("Missing", 11), 11);
}

// A settings object that was never bound has no file: writes go nowhere, reads give the default,
// Save fails and Load keeps the default protect folders. The config folder is never created.
TEST_F(AppSettingsTest, UnboundSettingsReadDefaultsAndWriteNothing)
{
    ClAppSettings settings;
    settings.WriteProfileInt("ChecksumMethod", 8);
    EXPECT_EQ(settings.ReadProfileInt("ChecksumMethod", 3), 3);
    EXPECT_FALSE(settings.Save());
    settings.Load();
    EXPECT_EQ(settings.m_protectFolders, settings.m_defaultProtectFolders);
    EXPECT_FALSE(std::filesystem::exists(m_sandbox.ConfigFolder()));
}

TEST_F(AppSettingsTest, FoldersAndMasksLongerThanAnyPathAreDropped)
{
    // A folder of 15 MB, others one byte longer than the longest path, written
    // as a hand-edited file would hold them; the longest folder a path can be stays.
    const std::string huge = "/" + std::string(15 * 1024 * 1024, 'x') + "/";
    // A slash, 4093 characters and a slash make 4095 bytes, the longest kept; tooLong is one byte
    // more and is dropped.
    const std::string longest = "/" + std::string(4093, 'y') + "/";
    const std::string tooLong = longest + "z";
    m_sandbox.Tree().Write("config/Orvantis/Kelvaron.conf",
                           "[KELVAR]\nScanIncludeFolderCount=3\nScanIncludeFolder0=/a/\nScanIncludeFolder1=" + huge +
                               "\nScanIncludeFolder2=" + longest +
                               "\nScanProtectFoldersInReg=1\nScanProtectFolderCount=1\nScanProtectFolder0=" + tooLong +
                               "\nExportDir=" + tooLong + "\nReportDir=" + tooLong +
                               "\nMasksInRegistry=1\nIncludeMaskCount=1\nIncludeMaskName0=Mixed\n"
                               "IncludeMaskFilter0=\"*.a;" +
                               tooLong + ";*.b\"\nIncludeMaskFilterSel0=1\n");
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    // The huge folder drops out and the folder after it still reads. The protect list ends up
    // empty rather than the defaults, because the file said to use its own list.
    EXPECT_EQ(settings.m_includeFolders, (std::vector<std::string>{"/a/", longest}));
    EXPECT_TRUE(settings.m_protectFolders.empty());
    EXPECT_EQ(settings.GetExportDir(), "");
    // An over-long report folder falls back to the built-in default, while the export folder falls
    // back to empty.
    EXPECT_EQ(settings.GetReportDir(), ClAppSettings().GetReportDir());
    // Inside a mask text only the over-long mask is dropped; the masks around it stay.
    EXPECT_EQ(Describe(GetFileFilterStore().m_includeFilters),
              (std::vector<std::tuple<std::string, std::string, bool>>{{"Mixed", "*.a;*.b", true}}));

    // The next save leaves none of them in the file, so no later start reads them again.
    ASSERT_TRUE(settings.Save());
    const std::string saved = ReadWholeFile(m_sandbox.SettingsFile());
    // Under 64 KiB: neither the 15 MB folder nor any other dropped value was written back.
    EXPECT_LT(saved.size(), 64u * 1024);
    EXPECT_EQ(saved.find(tooLong), std::string::npos);
    ClAppSettings reread;
    SettingsSandbox::Bind(reread);
    reread.Load();
    // The folders that survived the drop come back unchanged after the rewrite.
    EXPECT_EQ(reread.m_includeFolders, settings.m_includeFolders);
}

TEST_F(AppSettingsTest, ASettingsFileThatCannotBeReadIsToldAndNeverWritten)
{
    // A folder stands where the file should be; what it holds must survive the run.
    const std::string inside = m_sandbox.Tree().Write("config/Orvantis/Kelvaron.conf/kept", "the user's own");
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    // Besides telling the reason, the load falls back to the default protect folders.
    EXPECT_EQ(settings.m_protectFolders, settings.m_defaultProtectFolders);
    EXPECT_EQ(settings.GetLoadFailureMessage(),
              "The settings file " + m_sandbox.SettingsFile() +
                  " could not be read.\nIt is not a file but a folder, a named pipe or a device.\n\nKelvaron "
                  "starts with its default settings and the default protected folders. The file is left as it is: "
                  "nothing of this session is saved into it.");

    // A change, so the refused save has something it would have written.
    settings.m_includeFolders = {"/new/"};
    EXPECT_FALSE(settings.Save());
    // Told once, at start: the save has nothing more to tell.
    EXPECT_EQ(settings.GetSaveFailureMessage(), "");
    // A single-value write after the refusal must not reach the folder either.
    settings.WriteProfileString("LastMoveDir", "/somewhere/");
    EXPECT_TRUE(std::filesystem::is_directory(m_sandbox.SettingsFile()));
    EXPECT_EQ(ReadWholeFile(inside), "the user's own");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_sandbox.SettingsFile()))
        names.push_back(entry.path().filename().string());
    // The folder still holds only what the user put there.
    EXPECT_EQ(names, std::vector<std::string>{"kept"});

    // Once a file stands there again, a new run reads it and is told nothing.
    std::filesystem::remove_all(m_sandbox.SettingsFile());
    // A new object loads normally once the folder is gone: the refusal belongs to the object that
    // met the folder, not to the name.
    const ClAppSettings next = LoadedFrom({{"ScanIncludeFolderCount", 1}, {"ScanIncludeFolder0", "/back/"}});
    EXPECT_EQ(next.GetLoadFailureMessage(), "");
    EXPECT_EQ(next.m_includeFolders, std::vector<std::string>{"/back/"});
}

// A file with a line that does not parse counts as unreadable as a whole. No section gives its
// values, and neither Save, a single-value write nor another section's Sync changes a byte.
TEST_F(AppSettingsTest, AFileThatCannotBeParsedIsNeitherReadNorWrittenThroughAnySection)
{
    // QSettings reads past the broken line; the values behind it must still not count.
    const std::string bytes = "[Broken\n[KELVAR]\nLastMoveDir=/kept/\n[Workspace]\nApplicationLook=212\n";
    const std::string file = m_sandbox.SettingsFile();
    const ClAppSettings settings = LoadedFromBytes(m_sandbox, bytes);
    ASSERT_NE(settings.GetLoadFailureMessage(), "");

    // A section opened from the same settings shares the refusal: it reports itself unreadable yet
    // still names the file.
    ClProfileSection workspace = settings.OpenProfileSection("Workspace");
    EXPECT_FALSE(workspace.IsReadable());
    EXPECT_EQ(workspace.FileName(), file);
    EXPECT_EQ(workspace.ReadInt("ApplicationLook", 216), 216);
    EXPECT_EQ(settings.ReadProfileString("LastMoveDir", "/"), "/");
    workspace.WriteInt("ApplicationLook", 217);
    EXPECT_FALSE(workspace.Sync());
    settings.WriteProfileString("LastMoveDir", "/elsewhere/");
    EXPECT_FALSE(settings.Save());

    EXPECT_EQ(ReadWholeFile(file), bytes);
}

// Loading a good file, reading values and opening sections, even one the file lacks, leaves every
// byte as it was.
TEST_F(AppSettingsTest, ReadingAGoodFileNeverRewritesIt)
{
    // A rewrite would drop the comment and the blanks around "=".
    const std::string bytes = "; kept by hand\n[KELVAR]\nChecksumMethod = 8\n\n[Workspace]\nApplicationLook = 215\n";
    const std::string file = m_sandbox.SettingsFile();
    const ClAppSettings settings = LoadedFromBytes(m_sandbox, bytes);
    EXPECT_EQ(settings.m_checksumMethod, 8);
    EXPECT_EQ(settings.OpenProfileSection("Workspace").ReadInt("ApplicationLook", 216), 215);
    EXPECT_EQ(settings.ReadProfileString("LastMoveDir", "/"), "/");
    EXPECT_EQ(settings.OpenProfileSection("Recent File List").ReadString("File1", ""), "");

    EXPECT_EQ(ReadWholeFile(file), bytes);
}

// Save failures caused by the folders around the file. Save returns false, the message names the
// file and gives the system's text for the errno met, and the old file stays. A file standing
// where the settings folder belongs gives ENOTDIR.
TEST_F(AppSettingsTest, ASaveThatCannotWriteTellsTheFileAndWhyAndKeepsThePreviousFile)
{
    struct Case {
        const char* name;
        // The folder made read-only, under the configuration folder ("" for that folder).
        const char* readOnly;
        // Where the settings folder stands: a folder with the file, nothing, or a file.
        enum { file, missing, fileInTheWay } before;
    };
    const Case cases[] = {
        {"the settings folder read-only", "/Orvantis", Case::file},
        {"the folder above read-only, the settings folder missing", "", Case::missing},
        {"a file where the settings folder should be", nullptr, Case::fileInTheWay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SettingsSandbox sandbox;
        ClAppSettings settings;
        SettingsSandbox::Bind(settings);
        settings.m_includeFolders = {"/kept/"};
        // Only the first case has a file beforehand; for the others `before` is empty, as
        // ReadWholeFile gives for a missing name.
        if (c.before == Case::file) {
            ASSERT_TRUE(settings.Save());
        }
        // For the missing case this makes only the config folder, so just the settings folder
        // below it is absent.
        std::filesystem::create_directories(sandbox.ConfigFolder());
        if (c.before == Case::fileInTheWay)
            std::ofstream(sandbox.ConfigFolder() + "/Orvantis") << "not a folder";
        const std::string before = ReadWholeFile(sandbox.SettingsFile());
        std::optional<ReadOnlyFolder> readOnly;
        int expected = ENOTDIR;
        // When no read-only folder can be had, the case is skipped. The errno expected is asked of
        // the folder rather than fixed here.
        if (c.readOnly) {
            readOnly.emplace(sandbox.ConfigFolder() + c.readOnly);
            if (!readOnly->Available())
                GTEST_SKIP() << "no read-only folder can be had here";
            expected = readOnly->Error();
        }

        settings.m_includeFolders = {"/new/"};
        // A second try meets the first one's unwritten changes: it fails for the same reason.
        for (int attempt = 0; attempt < 2; ++attempt) {
            EXPECT_FALSE(settings.Save());
            EXPECT_EQ(settings.GetSaveFailureMessage(),
                      "Unable to save the settings to " + sandbox.SettingsFile() + ".\n" + SystemErrorText(expected));
        }
        EXPECT_EQ(ReadWholeFile(sandbox.SettingsFile()), before);
        // Releasing the guard lets the folder be written again.
        readOnly.reset();
        // Once it can write again, the next save says nothing.
        if (c.before != Case::fileInTheWay) {
            EXPECT_TRUE(settings.Save());
            EXPECT_EQ(settings.GetSaveFailureMessage(), "");
        }
    }
}

namespace {

// The end that every load-failure message carries after its reason.
const std::string kLoadFailureEnd = "\n\nKelvaron starts with its default settings and the default protected "
                                    "folders. The file is left as it is: nothing of this session is saved into it.";
// The reason as a full sentence, ending with the full stop that NotAFileText leaves off.
const std::string kNotAFile = "It is not a file but a folder, a named pipe or a device.";

// Every way the settings write: the whole set, a single value, another section.
void WriteEveryWay(const ClAppSettings& settings)
{
    // Save must fail, then a single value and another section are written; the caller checks that
    // none of them reached the name.
    EXPECT_FALSE(settings.Save());
    settings.WriteProfileString("LastMoveDir", "/somewhere/");
    ClProfileSection workspace = settings.OpenProfileSection("Workspace");
    workspace.WriteInt("ApplicationLook", 217);
    EXPECT_FALSE(workspace.Sync());
}

} // namespace

TEST_F(AppSettingsTest, ANameThatIsNoFileIsNeitherOpenedNorWritten)
{
    // Each kind of non-file is tried at the settings name, and a kind whose node cannot be made is
    // skipped.
    for (const NotAFileAtName::Kind kind : NotAFileAtName::kKinds) {
        const SettingsSandbox sandbox;
        std::filesystem::create_directories(sandbox.ConfigFolder() + "/Orvantis");
        const NotAFileAtName inTheWay(kind, sandbox.SettingsFile());
        SCOPED_TRACE(inTheWay.What());
        if (!inTheWay.Make())
            GTEST_SKIP() << "no device node can be made here";
        ClAppSettings settings;
        SettingsSandbox::Bind(settings);
        // A pipe opened to be read would block here for ever.
        settings.Load();
        EXPECT_EQ(settings.GetLoadFailureMessage(),
                  "The settings file " + sandbox.SettingsFile() + " could not be read.\n" + kNotAFile +
                      kLoadFailureEnd);
        EXPECT_EQ(settings.m_protectFolders, settings.m_defaultProtectFolders);

        // A change, so that each way of writing has something to write.
        settings.m_checksumMethod = kMethodMd5;
        WriteEveryWay(settings);
        // Told once, at start.
        EXPECT_EQ(settings.GetSaveFailureMessage(), "");
        EXPECT_TRUE(inTheWay.Unchanged());
    }
}

// The name is looked at again at each save: a load that found a good file does not let a later
// save write through whatever has replaced it. A non-file gives the not-a-file reason, and a plain
// file that does not parse as settings gives its own. Either way Save and a section's Sync leave
// it untouched.
TEST_F(AppSettingsTest, ASaveLooksAgainAtWhatStandsAtTheName)
{
    struct Case {
        std::string what;
        // Puts something else where the settings file was read; false when the system refuses.
        std::function<bool(const std::string&)> replace;
        std::string reason;
        // True while it is still what `replace` made.
        std::function<bool(const std::string&)> unchanged;
    };
    std::vector<Case> cases;
    for (const NotAFileAtName::Kind kind : NotAFileAtName::kKinds) {
        cases.push_back({NotAFileAtName(kind, "").What(),
                         [kind](const std::string& file) { return NotAFileAtName(kind, file).Make(); }, kNotAFile,
                         [kind](const std::string& file) {
                             return NotAFileAtName(kind, file).Unchanged();
                         }});
    }
    // A regular file is also refused when it holds no settings, since replacing it would lose its
    // text.
    cases.push_back({"plain text",
                     [](const std::string& file) {
                         std::ofstream(file, std::ios::trunc) << "eggs\nmilk\n";
                         return true;
                     },
                     "The file there does not hold Kelvaron's settings.",
                     [](const std::string& file) { return ReadWholeFile(file) == "eggs\nmilk\n"; }});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SettingsSandbox sandbox;
        ClAppSettings settings = LoadedFrom({{"ChecksumMethod", 9}});
        EXPECT_EQ(settings.GetLoadFailureMessage(), "");
        if (!c.replace(sandbox.SettingsFile()))
            GTEST_SKIP() << "no device node can be made here";

        settings.m_checksumMethod = kMethodMd5;
        EXPECT_FALSE(settings.Save());
        EXPECT_EQ(settings.GetSaveFailureMessage(),
                  "Unable to save the settings to " + sandbox.SettingsFile() + ".\n" + c.reason);
        ClProfileSection workspace = settings.OpenProfileSection("Workspace");
        workspace.WriteInt("ApplicationLook", 217);
        EXPECT_FALSE(workspace.Sync());
        EXPECT_TRUE(c.unchanged(sandbox.SettingsFile()));
    }
}

// A refusal made at load holds for the whole run. Even when a good file later stands at the name,
// this run's defaults never reach it, whether through Save, a single value or a section.
TEST_F(AppSettingsTest, AFileThatCouldNotBeTakenAtStartIsNotWrittenOnceItHoldsSettings)
{
    const struct {
        const char* what;
        std::function<void(TempTree&)> atLoad;
        std::string told;
    } cases[] = {
        {"a folder", [](TempTree& tree) { tree.MakeFolder("config/Orvantis/Kelvaron.conf"); },
         "could not be read.\n" + kNotAFile},
        {"plain text", [](TempTree& tree) { tree.Write("config/Orvantis/Kelvaron.conf", "eggs\nmilk\n"); },
         "does not hold Kelvaron's settings."},
    };
    const std::string good = "[KELVAR]\nChecksumMethod=9\nScanIncludeFolderCount=1\nScanIncludeFolder0=/mine/\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsSandbox sandbox;
        c.atLoad(sandbox.Tree());
        ClAppSettings settings;
        SettingsSandbox::Bind(settings);
        settings.Load();
        EXPECT_EQ(settings.GetLoadFailureMessage(),
                  "The settings file " + sandbox.SettingsFile() + " " + c.told + kLoadFailureEnd);
        // The user puts a good settings file there while the program runs on its defaults.
        std::filesystem::remove_all(sandbox.SettingsFile());
        sandbox.Tree().Write("config/Orvantis/Kelvaron.conf", good);

        settings.m_includeFolders = {"/defaults/of/this/run/"};
        WriteEveryWay(settings);

        // The good file is still there byte for byte.
        EXPECT_EQ(ReadWholeFile(sandbox.SettingsFile()), good);
    }
}

// Saves merge. Each writes only the values its own object changed since its load or its last save,
// so two runs on one file keep each other's changes. For example, the second run's save with
// nothing changed leaves the first's file as it is; later, its new report folder replaces the
// first's, and its exclude list joins the first's method, include list and protect list.
TEST_F(AppSettingsTest, ASaveWritesOnlyWhatThisRunChangedAndKeepsWhatAnotherRunSaved)
{
    Store({{"ScanIncludeFolderCount", 3},
           {"ScanIncludeFolder0", "/1/"},
           {"ScanIncludeFolder1", "/2/"},
           {"ScanIncludeFolder2", "/3/"}});
    ClAppSettings first;
    SettingsSandbox::Bind(first);
    first.Load();
    ClAppSettings second;
    SettingsSandbox::Bind(second);
    second.Load();

    // The first run chooses MD5, shortens its include list and protects a folder of its own.
    first.m_checksumMethod = kMethodMd5;
    first.m_includeFolders = {"/1/"};
    first.m_protectFolders = {"/first/"};
    first.SetReportDir("/first/reports/");
    ASSERT_TRUE(first.Save());
    // The second changed nothing of those: its save keeps them.
    const std::string afterFirst = ReadWholeFile(m_sandbox.SettingsFile());
    ASSERT_TRUE(second.Save());
    EXPECT_EQ(ReadWholeFile(m_sandbox.SettingsFile()), afterFirst);
    // What both changed keeps the last save; what only the second changed joins the first's.
    second.SetReportDir("/second/reports/");
    second.m_excludeFolders = {"/second/tmp/"};
    ASSERT_TRUE(second.Save());

    ClAppSettings next;
    SettingsSandbox::Bind(next);
    next.Load();
    EXPECT_EQ(next.m_checksumMethod, kMethodMd5);
    EXPECT_EQ(next.m_includeFolders, std::vector<std::string>{"/1/"});
    EXPECT_EQ(next.m_protectFolders, std::vector<std::string>{"/first/"});
    EXPECT_EQ(next.GetReportDir(), "/second/reports/");
    EXPECT_EQ(next.m_excludeFolders, std::vector<std::string>{"/second/tmp/"});
    // The shortened list was written whole with its count; the items past it stay, unread.
    EXPECT_EQ(next.ReadProfileInt("ScanIncludeFolderCount", -1), 1);
    EXPECT_EQ(next.ReadProfileString("ScanIncludeFolder2", ""), "/3/");
    // Nothing changed since the last save: nothing is written.
    const std::string afterSecond = ReadWholeFile(m_sandbox.SettingsFile());
    // Setting a field to the value it already has is no change, so nothing is written.
    first.m_checksumMethod = kMethodMd5;
    ASSERT_TRUE(first.Save());
    EXPECT_EQ(ReadWholeFile(m_sandbox.SettingsFile()), afterSecond);
}

// Writes edit the file in place. Only the line of each written key becomes key=value; other lines,
// comments and line ends stay. A value the file already holds leaves its line as it is, a new key
// follows the last key of its section, and a new section goes at the end with the file's own line
// ends.
TEST_F(AppSettingsTest, ASaveChangesOnlyTheLinesOfTheValuesItWrote)
{
    using Write = std::function<void(const ClAppSettings&)>;
    const Write method9 = [](const ClAppSettings& settings) { settings.WriteProfileInt("ChecksumMethod", 9); };
    const Write look217 = [](const ClAppSettings& settings) {
        ClProfileSection workspace = settings.OpenProfileSection("Workspace");
        workspace.WriteInt("ApplicationLook", 217);
        EXPECT_TRUE(workspace.Sync());
    };
    const struct {
        const char* what;
        std::string before;
        Write write;
        std::string after;
    } cases[] = {
        {"a changed value keeps the lines around it",
         "; kept by hand\n[KELVAR]\nEnableAutoUpdate=0\n# the method stays as it is\n  ChecksumMethod = 8 ; CRC\n"
         "ExportDir=/x/\n",
         method9,
         "; kept by hand\n[KELVAR]\nEnableAutoUpdate=0\n# the method stays as it is\nChecksumMethod=9\n"
         "ExportDir=/x/\n"},
        {"a value the file holds already leaves it byte for byte", "[KELVAR]\n ChecksumMethod = 9 ; mine\n", method9,
         "[KELVAR]\n ChecksumMethod = 9 ; mine\n"},
        {"a new key follows the last key of its section, before the blank and the next section",
         "[KELVAR]\nEnableAutoUpdate=0\n\n; the look\n[Workspace]\nApplicationLook=212\n", method9,
         "[KELVAR]\nEnableAutoUpdate=0\nChecksumMethod=9\n\n; the look\n[Workspace]\nApplicationLook=212\n"},
        {"a new section goes at the end", "[KELVAR]\r\nEnableAutoUpdate=0 ; no\r\n", look217,
         "[KELVAR]\r\nEnableAutoUpdate=0 ; no\r\n\r\n[Workspace]\r\nApplicationLook=217\r\n"},
        {"a file without its last line end", "[Workspace]\nApplicationLook=212", look217,
         "[Workspace]\nApplicationLook=217"},
        {"a new key after a last line without its line end", "[Workspace]\nOther=1", look217,
         "[Workspace]\nOther=1\nApplicationLook=217\n"},
        {"a value continued on the next line is replaced whole", "[KELVAR]\nChecksumMethod=\\\n8\n# end\n", method9,
         "[KELVAR]\nChecksumMethod=9\n# end\n"},
        {"a text in QSettings' form, quoted and escaped", "; mine\n[KELVAR]\n",
         [](const ClAppSettings& settings) { settings.WriteProfileString("LastMoveDir", "/a, \"b\"/\xff/"); },
         "; mine\n[KELVAR]\nLastMoveDir=\"@ByteArray(/a, \\\"b\\\"/\\xff/)\"\n"},
        {"a section named with a blank", "# recent\n[Recent%20File%20List]\nFile1=/a.kvr\nFile2=/b.kvr\n",
         [](const ClAppSettings& settings) {
             ClProfileSection recent = settings.OpenProfileSection("Recent File List");
             recent.Remove("File2");
             recent.WriteString("File1", "/c.kvr");
             EXPECT_TRUE(recent.Sync());
         },
         "# recent\n[Recent%20File%20List]\nFile1=/c.kvr\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsSandbox sandbox;
        const std::string file = sandbox.Tree().Write("config/Orvantis/Kelvaron.conf", c.before);
        ClAppSettings settings;
        SettingsSandbox::Bind(settings);
        settings.Load();

        c.write(settings);

        EXPECT_EQ(settings.GetSaveFailureMessage(), "");
        EXPECT_EQ(ReadWholeFile(file), c.after);
        ClAppSettings reread;
        SettingsSandbox::Bind(reread);
        // A new object reads the same single value, which checks it both in the case that writes
        // the text and, as a default, in the others.
        EXPECT_EQ(reread.ReadProfileString("LastMoveDir", "none"), settings.ReadProfileString("LastMoveDir", "none"));
    }
}

// Save must wait for another run's exclusive flock on the settings folder and then merge its
// change into what that run wrote. The child writes a file with its own ExportDir, and the parent
// changed only the method, so the result holds the parent's method and the child's ExportDir.
TEST_F(AppSettingsTest, ASaveWaitsForAnotherRunHoldingTheLockAndMergesAfterIt)
{
    Store({{"ChecksumMethod", 3}});
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    settings.Load();
    settings.m_checksumMethod = kMethodMd5;
    const std::string folder = m_sandbox.ConfigFolder() + "/Orvantis";
    const std::string file = m_sandbox.SettingsFile();
    const std::string othersFile = "[KELVAR]\nChecksumMethod=3\nExportDir=/other/\n";
    int ready[2];
    // Through the pipe the child tells the parent that it holds the lock before the parent saves,
    // so the save is sure to meet the lock.
    ASSERT_EQ(::pipe(ready), 0);
    // Another run: it takes the lock, then saves its own value a moment later.
    // Only system calls in the child, which shares nothing with this process's threads.
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        const bool locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0;
        // The child sends 1 once locked or 0 if it could not lock, so the parent stops instead of
        // saving while no lock is held.
        const char byte = locked ? 1 : 0;
        if (::write(ready[1], &byte, 1) != 1 || !locked)
            ::_exit(1);
        ::usleep(300 * 1000);
        // The child rewrites the file in place; _exit then ends the process, which releases the
        // lock.
        const int saved = ::open(file.c_str(), O_WRONLY | O_TRUNC);
        const auto size = static_cast<ssize_t>(othersFile.size());
        ::_exit(saved >= 0 && ::write(saved, othersFile.data(), othersFile.size()) == size ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ASSERT_EQ(byte, 1);

    EXPECT_TRUE(settings.Save());

    int status = 0;
    // The child is reaped; exit status 0 says that both its lock and its write succeeded.
    ASSERT_EQ(::waitpid(other, &status, 0), other);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The parent's method joins the child's ExportDir instead of overwriting the file with its own
    // old values.
    EXPECT_EQ(ReadWholeFile(file), "[KELVAR]\nChecksumMethod=8\nExportDir=/other/\n");
}
