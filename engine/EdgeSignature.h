#pragma once
// A cheap first look at a file: a hash of its first and last few KiB. Files of
// one size whose edges differ cannot be equal, so they need no full read.

#include <cstdint>
#include <string>

// Bytes read at each end of the file.
inline constexpr std::uint64_t kEdgeBytes = 4096;
// Files up to this size are read whole at once: their edges would cost about
// as much as the full read.
inline constexpr std::uint64_t kEdgeMinimumFileSize = 64 * 1024;

// The signature of the file of `size` bytes; false when it could not be read
// as that size (then only a full read can tell).
bool ReadEdgeSignature(const std::string& path, std::uint64_t size, std::uint64_t& signature);

#include <memory>
#include <optional>
#include <vector>

class ClFileInfo;

// The edge signatures of one checksum pass. Read may run on many threads at
// once (each on its own item); MarkUniqueEdges runs once after all of them.
class ClEdgeSurvey {
public:
    explicit ClEdgeSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records);

    void Read(std::size_t item);
    // Marks every record whose size and signature no other record shares.
    void MarkUniqueEdges();

private:
    const std::vector<std::unique_ptr<ClFileInfo>>& m_records;
    std::vector<std::optional<std::uint64_t>> m_signatures;
};
