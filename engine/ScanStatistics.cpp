#include "engine/ScanStatistics.h"

#include "engine/ResultGroups.h"

#include <algorithm>

void ClScanStatistics::Reset()
{
    m_start = ClDateTime::Now();
    m_end = m_start;
    m_filesWalked = 0;
    m_resultCount = 0;
    m_groupCount = 0;
    m_duplicateCount = 0;
    m_bytesWalked = 0;
    m_totalBytes = 0;
    m_originalBytes = 0;
    m_wastedBytes = 0;
}

void ClScanStatistics::Compute(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::int32_t largestGroup = 0;
    std::int32_t files = 0;
    std::uint64_t total = 0;
    std::uint64_t original = 0;
    ForEachResultGroup(results, [&](const ClResultGroup& group) {
        largestGroup = std::max<std::int32_t>(largestGroup, group.Original().m_group);
        // A numbered group counts files, not names: deleting one name of a file
        // frees nothing. The sort put the names of one file side by side.
        // Before grouping every name counts.
        const bool countFiles = group.Original().m_group != 0;
        const ClFileInfo* previous = nullptr;
        for (const auto& record : group.records) {
            if (!countFiles || !previous || !IsSameFile(*previous, *record)) {
                ++files;
                total += record->m_size;
            }
            previous = record.get();
        }
        if (group.grouped)
            original += group.Original().m_size;
    });
    m_resultCount = files;
    m_groupCount = largestGroup;
    m_duplicateCount = m_resultCount - m_groupCount;
    m_totalBytes = total;
    m_originalBytes = original;
    m_wastedBytes = total - original;
}
