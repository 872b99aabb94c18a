#pragma once
// The result list read group by group. The list holds the records of a group
// one after another; the first of each run of equal group numbers is the
// original that is kept, the others are its duplicates.

#include "engine/FileInfo.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

using ClResultRecords = std::span<const std::unique_ptr<ClFileInfo>>;

// One run of consecutive records with the same group number.
struct ClResultGroup {
    ClResultRecords records;
    // False only for the records at the head of the list still numbered 0: a
    // list that was never grouped has no originals.
    bool grouped = true;

    const ClFileInfo& Original() const { return *records.front(); }
};

// Calls `visit` for each run, in list order. Every record is in exactly one run.
void ForEachResultGroup(const std::vector<std::unique_ptr<ClFileInfo>>& results,
                        const std::function<void(const ClResultGroup&)>& visit);
