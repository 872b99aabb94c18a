/*
 * Chooses one file to keep in each group of duplicates and checks all the others. SelectFileToKeep
 * narrows a candidate list rule by rule. ApplyRule stable-sorts the candidates by the rule's key
 * in the rule's direction, then a tie filter keeps only the leading entries whose key equals the
 * first one's. A later rule only breaks ties left by earlier rules, and the first remaining
 * candidate wins, so remaining ties go to list order.
 */
#include "app/AutoSelection.h"

#include <algorithm>
#include <unordered_map>

namespace {

using Comparator = int (*)(const ClFileInfo*, const ClFileInfo*);

template <typename Key>
int CompareKeys(const Key& a, const Key& b)
{
    // Returns -1, 0 or 1 using only operator<, so times and lengths are compared the same way.
    return a < b ? -1 : (b < a ? 1 : 0);
}

std::size_t NameLength(const ClFileInfo* file)
{
    return file->GetName().size();
}

std::size_t FolderLength(const ClFileInfo* file)
{
    return file->GetFolder().size();
}

// Equal entries keep their list order, so a tie after the last rule goes to the
// file that came first.
void SortFiles(std::vector<ClFileInfo*>& files, Comparator compare)
{
    std::stable_sort(files.begin(), files.end(),
                     [compare](const ClFileInfo* a, const ClFileInfo* b) { return compare(a, b) < 0; });
}

template <typename KeyOf>
void KeepLeadingTies(std::vector<ClFileInfo*>& files, KeyOf keyOf)
{
    if (files.size() < 2)
        return;
    // Relies on a prior sort by the same key, so every tie with the first entry is contiguous:
    // sorted lengths 4, 4, 7 keep the first two.
    const auto first = keyOf(files.front());
    const auto differs =
        std::find_if(files.begin() + 1, files.end(), [&](const ClFileInfo* file) { return keyOf(file) != first; });
    files.erase(differs, files.end());
}

FileTime Modified(const ClFileInfo* file)
{
    return file->m_lastWritten;
}

// Option value 0 (newest, shortest) goes first when option A is kept and is 0,
// or when option B is kept and option A is not 0.
bool OptionZeroFirst(const ClAutoSelectionData& rule)
{
    return (rule.m_bKeepOptionA != 0) == (rule.m_nOptionA == 0);
}

void ApplyRule(std::vector<ClFileInfo*>& candidates, const ClAutoSelectionData& rule)
{
    // With the default rules, option A is kept and is 0, so zeroFirst is true: newest date,
    // shortest name and shortest path first.
    const bool zeroFirst = OptionZeroFirst(rule);
    switch (rule.m_nCriterion) {
    case kAutoSelModified:
        SortFiles(candidates, zeroFirst ? CompareModifiedDescending : CompareModifiedAscending);
        KeepLeadingDateTies(candidates);
        break;
    case kAutoSelName:
        SortFiles(candidates, zeroFirst ? CompareNameLengthAscending : CompareNameLengthDescending);
        KeepLeadingNameLengthTies(candidates);
        break;
    case kAutoSelPath:
        SortFiles(candidates, zeroFirst ? ComparePathLengthAscending : ComparePathLengthDescending);
        KeepLeadingPathLengthTies(candidates);
        break;
    // An unknown criterion leaves the candidates as they are, so that rule decides nothing.
    default:
        break;
    }
}

} // namespace

std::string GetAutoSelectLabel(int criterion, int option)
{
    switch (criterion) {
    case kAutoSelModified:
        return option == 0 ? "Newest" : option == 1 ? "Oldest" : "Modified Date/Time";
    case kAutoSelName:
        return option == 0 ? "Shortest" : option == 1 ? "Longest" : "Name";
    case kAutoSelPath:
        return option == 0 ? "Shortest" : option == 1 ? "Longest" : "Path";
    default:
        return {};
    }
}

void AutoSelectDuplicates(const ClAutoSelectionRules& rules, const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    // Groups by m_group; each group is decided alone, so the map's iteration order does not affect
    // the result.
    std::unordered_map<int, std::vector<ClFileInfo*>> groups;
    for (const auto& file : results)
        groups[file->m_group].push_back(file.get());
    // Every group built here holds at least one file, so each gets a keeper and only the keepers
    // and their other names are unchecked.
    for (const auto& file : results)
        file->m_checked = true;
    for (const auto& [group, files] : groups) {
        const ClFileInfo* keeper = SelectFileToKeep(files, rules);
        if (!keeper)
            continue;
        // Every name of the file kept is kept: removing one of them frees nothing.
        for (ClFileInfo* file : files)
            if (file == keeper || IsSameFile(*file, *keeper))
                file->m_checked = false;
    }
}

ClFileInfo* SelectFileToKeep(const std::vector<ClFileInfo*>& group, const ClAutoSelectionRules& rules)
{
    // Works on a copy, so the caller's group keeps its order; each rule sees only the files that
    // survived the earlier rules.
    std::vector<ClFileInfo*> candidates = group;
    for (const ClAutoSelectionData& rule : rules) {
        if (candidates.empty())
            break;
        ApplyRule(candidates, rule);
    }
    // Null only for an empty group; with no rules, the first file in the group is kept.
    return candidates.empty() ? nullptr : candidates.front();
}

int CompareModifiedAscending(const ClFileInfo* a, const ClFileInfo* b)
{
    return CompareKeys(Modified(a), Modified(b));
}

int CompareModifiedDescending(const ClFileInfo* a, const ClFileInfo* b)
{
    // Swapping the arguments reverses the order, so the newest file sorts first.
    return CompareModifiedAscending(b, a);
}

int CompareNameLengthAscending(const ClFileInfo* a, const ClFileInfo* b)
{
    return CompareKeys(NameLength(a), NameLength(b));
}

int CompareNameLengthDescending(const ClFileInfo* a, const ClFileInfo* b)
{
    return CompareNameLengthAscending(b, a);
}

int ComparePathLengthAscending(const ClFileInfo* a, const ClFileInfo* b)
{
    // Compares only the lengths of the folders, not the folder text itself.
    return CompareKeys(FolderLength(a), FolderLength(b));
}

int ComparePathLengthDescending(const ClFileInfo* a, const ClFileInfo* b)
{
    return ComparePathLengthAscending(b, a);
}

void KeepLeadingDateTies(std::vector<ClFileInfo*>& files)
{
    KeepLeadingTies(files, Modified);
}

void KeepLeadingNameLengthTies(std::vector<ClFileInfo*>& files)
{
    KeepLeadingTies(files, NameLength);
}

void KeepLeadingPathLengthTies(std::vector<ClFileInfo*>& files)
{
    KeepLeadingTies(files, FolderLength);
}
