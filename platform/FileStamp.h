#pragma once
// What tells that a file was not changed since it was last looked at: its
// size and its last write time.

#include <cstdint>
#include <optional>

struct ClFileStamp {
    std::uint64_t size = 0;
    // 100-nanosecond intervals since 1601-01-01 UTC, as the directory reader gives them.
    std::uint64_t lastWritten = 0;
    friend bool operator==(const ClFileStamp&, const ClFileStamp&) = default;
};

// The stamp of an open regular file; nothing when it cannot be looked at or
// is no regular file.
std::optional<ClFileStamp> GetFileStamp(int fd);
