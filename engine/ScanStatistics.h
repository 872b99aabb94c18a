#pragma once
// The counters and times of the current or last scan.

#include "engine/DateTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class ClFileInfo;

class ClScanStatistics {
public:
    ClScanStatistics() { Reset(); }

    // Start and end become now; every counter 0.
    void Reset();
    // Recomputes the result-derived counters from the list; leaves the times and
    // the walked counters alone. Within a numbered group the names of one file
    // (standing side by side, as the pipeline's sort leaves them) count as one
    // file; records not yet grouped count one each.
    void Compute(const std::vector<std::unique_ptr<ClFileInfo>>& results);

    ClDateTime m_start;
    ClDateTime m_end;
    std::int32_t m_filesWalked = 0;
    // Files in the result list (see Compute).
    std::int32_t m_resultCount = 0;
    std::int32_t m_groupCount = 0;
    std::int32_t m_duplicateCount = 0;
    std::uint64_t m_bytesWalked = 0;
    std::uint64_t m_totalBytes = 0;
    std::uint64_t m_originalBytes = 0;
    std::uint64_t m_wastedBytes = 0;
};
