#pragma once
// The latest status line and statistics of a scan, waiting to be shown. The
// scan worker leaves copies here from its own thread and goes on at once; the
// window takes them when it repaints, at most 20 times a second. Only the
// latest of each counts: a status line nobody saw in time is not worth a wait.

#include "engine/ScanStatistics.h"

#include <mutex>
#include <optional>
#include <string>

class ClScanProgressMailbox {
public:
    struct Contents {
        std::optional<std::string> status;
        std::optional<ClScanStatistics> statistics;
    };

    // Both keep a copy, so the sender's data may go as soon as they return.
    // True when the mailbox was empty before: the reader must be told.
    bool PutStatus(const char* text);
    bool PutStatistics(const ClScanStatistics& statistics);
    // Empties the mailbox.
    Contents Take();

private:
    bool IsEmptyLocked() const { return !m_contents.status && !m_contents.statistics; }

    std::mutex m_mutex;
    Contents m_contents;
};
