#pragma once
// A cheap look at files that tells, before any key is computed, which ones
// cannot have an equal: files of one size whose first and last few KiB differ
// are not equal. Such a file needs no key and is never read whole.

#include "engine/FileInfo.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Bytes read at each end of a file for its edge signature.
inline constexpr std::uint64_t kEdgeBytes = 4096;
// Files up to this size are not surveyed: a look would cost about as much as
// computing the key itself.
inline constexpr std::uint64_t kSurveyMinimumFileSize = 64 * 1024;

// A hash of the file's first and last kEdgeBytes; false when it could not be
// read as a file of `size` bytes (then only a full read can tell).
bool ReadEdgeSignature(const std::string& path, std::uint64_t size, std::uint64_t& signature);

// One survey of the records of a checksum pass. ReadEdges may run on many
// threads at once, each on its own item; MarkUnique runs once after them and
// marks every record whose size and signature no other surveyed record shares,
// unless a file of its size could not be looked at. Only the records large
// enough to be surveyed take room here.
class ClUniqueFileSurvey {
public:
    explicit ClUniqueFileSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records);

    void ReadEdges(std::size_t item);
    void MarkUnique();

private:
    // Where the item's signature goes; nothing for an item that is not surveyed.
    std::optional<std::size_t> SlotOf(std::size_t item) const;

    const std::vector<std::unique_ptr<ClFileInfo>>& m_records;
    // The surveyed items in ascending order, and a signature slot for each.
    std::vector<std::size_t> m_items;
    std::vector<std::optional<std::uint64_t>> m_signatures;
};
