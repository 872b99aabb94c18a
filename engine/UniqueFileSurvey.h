#pragma once
// Cheap looks at files that tell, before any key is computed, which ones cannot
// have an equal: files of one size whose first and last few KiB differ, or
// whose 128-bit content hashes differ, are not equal. Such a file needs no key.

#include "engine/FileInfo.h"

#include <cstdint>
#include <functional>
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
// The XXH3-128 hash of the whole file; false when it could not be read to its
// end, or when `stopRequested` said so before one of its chunks: this read
// stands in for a digest that would have looked for a stop at every chunk.
bool ReadContentHash(const std::string& path, ClContentHash& hash,
                     const std::function<bool()>& stopRequested = {});

// One survey of the records of a checksum pass. The Read functions may run on
// many threads at once, each on its own item; MarkUnique runs once after them
// and marks every record whose size and signature no other surveyed record
// shares, unless a file of its size could not be looked at. A record already
// marked, or too small, is left out of later surveys.
class ClUniqueFileSurvey {
public:
    // `stopRequested`, when given, ends a content read part-way.
    explicit ClUniqueFileSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records,
                                std::function<bool()> stopRequested = {});

    void ReadEdges(std::size_t item);
    void ReadContent(std::size_t item);
    void MarkUnique();

private:
    bool IsSurveyed(std::size_t item) const;

    const std::vector<std::unique_ptr<ClFileInfo>>& m_records;
    std::vector<std::optional<ClContentHash>> m_signatures;
    std::function<bool()> m_stopRequested;
};
