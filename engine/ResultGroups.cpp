/*
 * Splits the result list into runs of consecutive records that share a group number, and hands
 * each run to the visitor as a span without copying any record.
 */
#include "engine/ResultGroups.h"

void ForEachResultGroup(const std::vector<std::unique_ptr<ClFileInfo>>& results,
                        const std::function<void(const ClResultGroup&)>& visit)
{
    const ClResultRecords all(results);
    std::size_t start = 0;
    while (start < all.size()) {
        const auto group = all[start]->m_group;
        std::size_t end = start + 1;
        while (end < all.size() && all[end]->m_group == group)
            ++end;
        // Only a leading run numbered 0 counts as ungrouped; a later run numbered 0 is still
        // reported as grouped.
        visit({all.subspan(start, end - start), start > 0 || group != 0});
        start = end;
    }
}
