/*
 * A mutex guards the latest status and statistics: each Put overwrites its slot, Take swaps both
 * out.
 */
#include "app/ScanProgressMailbox.h"

#include <utility>

bool ClScanProgressMailbox::PutStatus(const char* text)
{
    const std::lock_guard lock(m_mutex);
    // Checked before storing, so only the first Put after a Take returns true.
    const bool wasEmpty = IsEmptyLocked();
    m_contents.status = text;
    return wasEmpty;
}

bool ClScanProgressMailbox::PutStatistics(const ClScanStatistics& statistics)
{
    const std::lock_guard lock(m_mutex);
    const bool wasEmpty = IsEmptyLocked();
    m_contents.statistics = statistics;
    return wasEmpty;
}

ClScanProgressMailbox::Contents ClScanProgressMailbox::Take()
{
    const std::lock_guard lock(m_mutex);
    return std::exchange(m_contents, Contents{});
}
