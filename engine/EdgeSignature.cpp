/*
 * Hashes the first and last 4096 bytes of each large file with XXH3 so that files of one size can
 * be told apart cheaply. Read fills one optional slot per record, possibly on many threads, and
 * MarkUniqueEdges then sorts the filled slots to find size and signature pairs that no other
 * record shares.
 */
#include "engine/EdgeSignature.h"

#include "engine/FileInfo.h"
#include "platform/FileHandle.h"

#include <algorithm>
#include <array>
#include <xxhash.h>

bool ReadEdgeSignature(const std::string& path, std::uint64_t size, std::uint64_t& signature)
{
    // Under 8192 bytes the two ends would overlap.
    if (size < 2 * kEdgeBytes)
        return false;
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return false;
    std::array<std::uint8_t, 2 * kEdgeBytes> edges;
    const auto expected = static_cast<ssize_t>(kEdgeBytes);
    // A read shorter than 4096 bytes, as when the file is now shorter than `size`, gives no
    // signature.
    if (file.ReadAt(edges.data(), kEdgeBytes, 0) != expected
        || file.ReadAt(edges.data() + kEdgeBytes, kEdgeBytes, size - kEdgeBytes) != expected)
        return false;
    signature = XXH3_64bits(edges.data(), edges.size());
    return true;
}

ClEdgeSurvey::ClEdgeSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records)
    : m_records(records), m_signatures(records.size())
{
}

void ClEdgeSurvey::Read(std::size_t item)
{
    const ClFileInfo& record = *m_records[item];
    // Files of 64 KiB or less keep an empty slot, so they are never marked unique here.
    if (record.m_size <= kEdgeMinimumFileSize)
        return;
    std::uint64_t signature = 0;
    if (ReadEdgeSignature(record.Path(), record.m_size, signature))
        m_signatures[item] = signature;
}

void ClEdgeSurvey::MarkUniqueEdges()
{
    struct Edge {
        std::uint64_t size;
        std::uint64_t signature;
        std::size_t item;
        auto operator<=>(const Edge&) const = default;
    };
    std::vector<Edge> edges;
    for (std::size_t i = 0; i < m_signatures.size(); ++i)
        if (m_signatures[i])
            edges.push_back({m_records[i]->m_size, *m_signatures[i], i});
    // Sorting puts equal size and signature pairs next to each other, so each needs checking only
    // against its two neighbours: (100,A),(100,A),(100,B) marks only the third.
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const bool sameAsPrevious = i > 0 && edges[i - 1].size == edges[i].size
                                    && edges[i - 1].signature == edges[i].signature;
        const bool sameAsNext = i + 1 < edges.size() && edges[i + 1].size == edges[i].size
                                && edges[i + 1].signature == edges[i].signature;
        if (!sameAsPrevious && !sameAsNext)
            m_records[edges[i].item]->m_edgeUnique = true;
    }
}
