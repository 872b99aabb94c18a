/*
 * Turns a file time into local date text through a date-time value, which is marked invalid when
 * the time has no Unix nanosecond count.
 */
#include "app/FileTimeText.h"

#include "engine/DateTime.h"
#include "platform/DirectoryReader.h"

std::string FormatFileTime(FileTime time)
{
    ClDateTime local;
    const auto nanoseconds = FileTimeToUnixNanoseconds(time);
    if (!nanoseconds) {
        local.valid = false;
        return local.Format();
    }
    // The cast fits the nanoseconds to the system clock's own tick, which may be coarser.
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::nanoseconds(*nanoseconds));
    local.value = std::chrono::system_clock::time_point(sinceEpoch);
    return local.Format();
}
