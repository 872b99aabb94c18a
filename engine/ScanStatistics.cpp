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
    std::uint64_t total = 0;
    std::uint64_t original = 0;
    ForEachResultGroup(results, [&](const ClResultGroup& group) {
        largestGroup = std::max<std::int32_t>(largestGroup, group.Original().m_group);
        for (const auto& record : group.records)
            total += record->m_size;
        if (group.grouped)
            original += group.Original().m_size;
    });
    m_resultCount = static_cast<std::int32_t>(results.size());
    m_groupCount = largestGroup;
    m_duplicateCount = m_resultCount - m_groupCount;
    m_totalBytes = total;
    m_originalBytes = original;
    m_wastedBytes = total - original;
}
