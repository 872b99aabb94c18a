#pragma once
// What is known of a file: its size, and what a property dialog shows (size,
// times, owner and permissions).

#include <cstdint>
#include <optional>
#include <string>

struct ClFileStatus {
    std::uint64_t size = 0;
    // 100-nanosecond intervals since 1601-01-01 UTC, as the scan records them.
    std::uint64_t created = 0;
    std::uint64_t lastWritten = 0;
    std::uint64_t lastAccessed = 0;
    // The permission bits (07777).
    unsigned mode = 0;
    // The owner's and group's names, or their numbers when they have none.
    std::string owner;
    std::string group;
    bool isRegularFile = false;
};

// The length of an open file; nothing when it cannot be looked at.
std::optional<std::uint64_t> SizeOfOpenFile(int fd);

// The path itself, links not followed; nothing when it cannot be looked at.
std::optional<ClFileStatus> ReadFileStatus(const std::string& path);

// "rwxr-x---" from the permission bits, with s, S, t and T as ls shows them.
std::string FormatPermissions(unsigned mode);
