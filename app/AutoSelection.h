#pragma once
// Checks every duplicate but one file to keep per group, the keeper chosen by rules.

#include "app/AutoSelectionData.h"
#include "engine/FileInfo.h"

#include <memory>
#include <string>
#include <vector>

// The text for a criterion and an option: "Newest", "Shortest", ... for options 0
// and 1, the criterion's own name for any other option, empty for an unknown criterion.
std::string GetAutoSelectLabel(int criterion, int option);

// Checks every record of the results, then unchecks one file to keep per
// group: the keeper and every other name of the same file (hard links, a file
// mounted onto another name). Only the checked flags change.
void AutoSelectDuplicates(const ClAutoSelectionRules& rules, const std::vector<std::unique_ptr<ClFileInfo>>& results);

// The keeper of one group (records in list order); null only for an empty group.
// Candidates still equal after the last rule keep their list order.
ClFileInfo* SelectFileToKeep(const std::vector<ClFileInfo*>& group, const ClAutoSelectionRules& rules);

// Comparators: negative, zero or positive, as a is ordered before, with or after b.
int CompareModifiedAscending(const ClFileInfo* a, const ClFileInfo* b);
int CompareModifiedDescending(const ClFileInfo* a, const ClFileInfo* b);
int CompareNameLengthAscending(const ClFileInfo* a, const ClFileInfo* b);
int CompareNameLengthDescending(const ClFileInfo* a, const ClFileInfo* b);
int ComparePathLengthAscending(const ClFileInfo* a, const ClFileInfo* b);
int ComparePathLengthDescending(const ClFileInfo* a, const ClFileInfo* b);

// Tie filters on a sorted list: keep the leading entries whose key equals the first's.
void KeepLeadingDateTies(std::vector<ClFileInfo*>& files);
void KeepLeadingNameLengthTies(std::vector<ClFileInfo*>& files);
void KeepLeadingPathLengthTies(std::vector<ClFileInfo*>& files);
