/*
 * Tests the automatic choice of which duplicate file to keep: each group of files sharing a group
 * number keeps one unchecked file and the rest are checked. The choice follows an ordered list of
 * rules, each narrowing the candidates left tied by the rules before it. The helpers build
 * ClFileInfo lists from plain specs, run AutoSelectDuplicates on them, and read back the unchecked
 * paths in list order. Other tests cover the rule labels, the single-group SelectFileToKeep and
 * the tie filters it builds on.
 */
#include "app/AutoSelection.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// One input file: its path, modification time and the duplicate group it belongs to.
struct FileSpec {
    std::string path;
    FileTime modified;
    int group;
};

// Builds one owned ClFileInfo per spec, in spec order, so list position matches the spec index
// used by the tests.
std::vector<std::unique_ptr<ClFileInfo>> MakeResults(const std::vector<FileSpec>& specs)
{
    std::vector<std::unique_ptr<ClFileInfo>> results;
    for (const FileSpec& spec : specs) {
        auto file = std::make_unique<ClFileInfo>();
        file->SetPath(spec.path);
        file->m_lastWritten = spec.modified;
        file->m_group = spec.group;
        results.push_back(std::move(file));
    }
    return results;
}

// The paths left unchecked, in list order.
std::vector<std::string> KeptPaths(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::vector<std::string> kept;
    for (const auto& file : results)
        if (!file->m_checked)
            kept.push_back(file->GetPath());
    return kept;
}

// Runs the whole selection on fresh files, so each call starts from the marks ClFileInfo sets
// itself.
std::vector<std::string> Kept(const std::vector<FileSpec>& specs, const ClAutoSelectionRules& rules)
{
    const auto results = MakeResults(specs);
    AutoSelectDuplicates(rules, results);
    return KeptPaths(results);
}

// Offsets of kHour from kBase only order the times; no test depends on their absolute values.
constexpr FileTime kHour = 36'000'000'000ULL;
constexpr FileTime kBase = 133'000'000'000'000'000ULL;

} // namespace

// Criteria 0 to 2 name their two ends for options 0 and 1, and fall back to the criterion's own
// label for any other option; criterion 3 and -1 have no label.
TEST(AutoSelection, LabelsFollowCriterionAndOption)
{
    const std::vector<std::tuple<int, int, std::string>> cases = {
        {0, 0, "Newest"},
        {0, 1, "Oldest"},
        {0, -1, "Modified Date/Time"},
        {0, 7, "Modified Date/Time"},
        {1, 0, "Shortest"},
        {1, 1, "Longest"},
        {1, -1, "Name"},
        {2, 0, "Shortest"},
        {2, 1, "Longest"},
        {2, 2, "Path"},
        {3, 0, ""},
        {-1, -1, ""},
    };
    for (const auto& [criterion, option, label] : cases)
        EXPECT_EQ(GetAutoSelectLabel(criterion, option), label) << criterion << "/" << option;
}

TEST(AutoSelection, DefaultRulesKeepTheNewestFileOfEachGroup)
{
    const std::vector<FileSpec> files = {
        {"/d/a1", kBase + kHour, 1},     {"/d/a2", kBase + 3 * kHour, 1}, {"/d/a3", kBase, 1},
        {"/d/b1", kBase + 5 * kHour, 2}, {"/d/b2", kBase + 4 * kHour, 2},
    };
    // Group 1 keeps a2 (kBase + 3h, its latest) and group 2 keeps b1 (kBase + 5h), so each group
    // leaves exactly one file unchecked.
    EXPECT_EQ(Kept(files, GetDefaultAutoSelectionRules()), (std::vector<std::string>{"/d/a2", "/d/b1"}));
}

TEST(AutoSelection, KeepFlagAndOptionADecideWhichEndIsKept)
{
    const std::vector<FileSpec> files = {{"/d/new", kBase + kHour, 1}, {"/d/old", kBase, 1}, {"/d/mid", kBase + 1, 1}};
    // keep flag, option A, kept file; any keep flag other than 0 keeps option A
    const std::vector<std::tuple<int, int, std::string>> cases = {
        {1, 0, "/d/new"}, {0, 0, "/d/old"}, {1, 1, "/d/old"}, {0, 1, "/d/new"}, {2, 0, "/d/new"}, {2, 1, "/d/old"},
    };
    for (const auto& [keepOptionA, optionA, kept] : cases) {
        // Only the modified-time rule applies, so the three distinct times decide alone.
        const ClAutoSelectionRules rules = {{kAutoSelModified, keepOptionA, optionA, 1}};
        EXPECT_EQ(Kept(files, rules), std::vector<std::string>{kept}) << keepOptionA << "/" << optionA;
    }
}

TEST(AutoSelection, LaterRulesDecideAmongTies)
{
    // Equal times: the shorter name wins; equal names too: the shorter folder wins.
    EXPECT_EQ(Kept({{"/data/seven77", kBase, 1}, {"/data/five5", kBase, 1}, {"/data/older", kBase - 1, 1}},
                   GetDefaultAutoSelectionRules()),
              std::vector<std::string>{"/data/five5"});
    // All three names are five characters long, so the folder length decides: /data is shorter
    // than /data/long and /data/longer.
    EXPECT_EQ(Kept({{"/data/long/a.txt", kBase, 1}, {"/data/b.txt", kBase, 1}, {"/data/longer/c.txt", kBase, 1}},
                   GetDefaultAutoSelectionRules()),
              std::vector<std::string>{"/data/b.txt"});
}

TEST(AutoSelection, LongestEndsAreKeptWhenOptionBIsChosen)
{
    // With the keep flag off and option 0, each rule keeps the longest end: abc and both xyz files
    // have 3-character names, and then /a/bb beats /a and /a/b.
    const ClAutoSelectionRules rules = {{kAutoSelName, false, 0, 1}, {kAutoSelPath, false, 0, 1}};
    EXPECT_EQ(
        Kept({{"/a/abc", kBase, 1}, {"/a/bb/xyz", kBase, 1}, {"/a/b/xyz", kBase, 1}, {"/a/bb/xy", kBase, 1}}, rules),
        std::vector<std::string>{"/a/bb/xyz"});
}

TEST(AutoSelection, AnUnknownCriterionIsSkipped)
{
    // Taken as any known criterion with its keep flag, the unknown rule would keep
    // the newest file (/x/ab/newer) or the shortest name or folder (/x/n); skipped,
    // the next rule keeps the longest folder.
    const ClAutoSelectionRules rules = {{5, true, 0, 1}, {kAutoSelPath, false, 0, 1}};
    const std::vector<FileSpec> files = {
        {"/x/n", kBase, 1}, {"/x/longfolder/mid", kBase, 1}, {"/x/ab/newer", kBase + kHour, 1}};
    EXPECT_EQ(Kept(files, rules), std::vector<std::string>{"/x/longfolder/mid"});
}

TEST(AutoSelection, CandidatesEqualAfterTheLastRuleKeepListOrder)
{
    // Equal in time, name length and folder length, the first file in the list is kept.
    const std::vector<FileSpec> files = {{"/d/same1", kBase, 4}, {"/d/same2", kBase, 4}, {"/d/same3", kBase, 4}};
    EXPECT_EQ(Kept(files, GetDefaultAutoSelectionRules()), std::vector<std::string>{"/d/same1"});
    // With no rules at all the newer /d/a is ignored and list order alone decides.
    EXPECT_EQ(Kept({{"/d/b", kBase, 1}, {"/d/a", kBase + kHour, 1}}, {}), std::vector<std::string>{"/d/b"});
    // A list whose only rule has an unknown criterion behaves like no rules.
    EXPECT_EQ(Kept({{"/d/b", kBase, 1}, {"/d/a", kBase + kHour, 1}}, {{9, true, 0, 1}}),
              std::vector<std::string>{"/d/b"});
}

TEST(AutoSelection, EveryEarlierCheckMarkIsOverwritten)
{
    const auto results = MakeResults({{"/d/a", kBase, 1}, {"/d/b", kBase + kHour, 1}, {"/d/single", kBase, 2}});
    results[0]->m_checked = false;
    results[1]->m_checked = true;
    results[2]->m_checked = true;
    // /d/a starts unchecked and ends checked, and the single file of group 2 starts checked and
    // ends unchecked.
    AutoSelectDuplicates(GetDefaultAutoSelectionRules(), results);
    EXPECT_EQ(KeptPaths(results), (std::vector<std::string>{"/d/b", "/d/single"}));
    EXPECT_TRUE(results[0]->m_checked);
}

TEST(AutoSelection, OnlyCheckMarksChange)
{
    const auto results = MakeResults({{"/d/a", kBase, 2}, {"/d/b", kBase + kHour, 2}, {"/d/c", kBase, 1}});
    // Selection must leave path, group and list order untouched.
    AutoSelectDuplicates(GetDefaultAutoSelectionRules(), results);
    const std::vector<std::pair<std::string, int>> expected = {{"/d/a", 2}, {"/d/b", 2}, {"/d/c", 1}};
    ASSERT_EQ(results.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_EQ(results[index]->GetPath(), expected[index].first);
        EXPECT_EQ(results[index]->m_group, expected[index].second);
    }
}

TEST(AutoSelection, EmptyInputsSelectNothing)
{
    const std::vector<std::unique_ptr<ClFileInfo>> none;
    // An empty result list must run without effect, and SelectFileToKeep with no candidates
    // returns null.
    AutoSelectDuplicates(GetDefaultAutoSelectionRules(), none);
    EXPECT_EQ(SelectFileToKeep({}, GetDefaultAutoSelectionRules()), nullptr);
}

TEST(AutoSelection, TieFiltersKeepTheLeadingEqualKeys)
{
    auto results = MakeResults({{"/d/aa", kBase, 1}, {"/d/bb", kBase, 1}, {"/d/ccc", kBase, 1}, {"/d/dd", kBase, 1}});
    std::vector<ClFileInfo*> files;
    for (const auto& file : results)
        files.push_back(file.get());
    // Name lengths are 2, 2, 3 and 2: only the leading run aa, bb is kept, so /d/dd is dropped
    // despite its equal length.
    KeepLeadingNameLengthTies(files);
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[1]->GetName(), "bb");

    std::vector<ClFileInfo*> one = {results[2].get()};
    // A single candidate stays as it is under the date and folder-length filters.
    KeepLeadingDateTies(one);
    KeepLeadingPathLengthTies(one);
    EXPECT_EQ(one.size(), 1u);
}
