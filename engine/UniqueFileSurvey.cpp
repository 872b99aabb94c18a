#include "engine/UniqueFileSurvey.h"

#include "platform/FileHandle.h"

#include <algorithm>
#include <array>
#include <xxhash.h>

bool ReadEdgeSignature(const std::string& path, std::uint64_t size, std::uint64_t& signature)
{
    if (size < 2 * kEdgeBytes)
        return false;
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return false;
    std::array<std::uint8_t, 2 * kEdgeBytes> edges;
    const auto expected = static_cast<ssize_t>(kEdgeBytes);
    if (file.ReadAt(edges.data(), kEdgeBytes, 0) != expected ||
        file.ReadAt(edges.data() + kEdgeBytes, kEdgeBytes, size - kEdgeBytes) != expected)
        return false;
    signature = XXH3_64bits(edges.data(), edges.size());
    return true;
}

ClUniqueFileSurvey::ClUniqueFileSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records) : m_records(records)
{
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i]->m_size > kSurveyMinimumFileSize && !records[i]->m_knownUnique)
            m_items.push_back(i);
    m_signatures.resize(m_items.size());
}

std::optional<std::size_t> ClUniqueFileSurvey::SlotOf(std::size_t item) const
{
    const auto at = std::lower_bound(m_items.begin(), m_items.end(), item);
    if (at == m_items.end() || *at != item)
        return std::nullopt;
    return static_cast<std::size_t>(at - m_items.begin());
}

void ClUniqueFileSurvey::ReadEdges(std::size_t item)
{
    const auto slot = SlotOf(item);
    std::uint64_t signature = 0;
    if (slot && ReadEdgeSignature(m_records[item]->GetPath(), m_records[item]->m_size, signature))
        m_signatures[*slot] = signature;
}

void ClUniqueFileSurvey::MarkUnique()
{
    struct Entry {
        std::uint64_t size;
        std::uint64_t signature;
        std::size_t item;
        auto operator<=>(const Entry&) const = default;
        bool SameAs(const Entry& other) const { return size == other.size && signature == other.signature; }
    };
    std::vector<Entry> entries;
    // A file of a size that could not be looked at may still be read whole
    // later and equal any file of its size: none of them is known unique.
    std::vector<std::uint64_t> unsettledSizes;
    for (std::size_t slot = 0; slot < m_items.size(); ++slot) {
        const std::size_t item = m_items[slot];
        if (m_signatures[slot])
            entries.push_back({m_records[item]->m_size, *m_signatures[slot], item});
        else
            unsettledSizes.push_back(m_records[item]->m_size);
    }
    std::sort(entries.begin(), entries.end());
    std::sort(unsettledSizes.begin(), unsettledSizes.end());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool sameAsPrevious = i > 0 && entries[i - 1].SameAs(entries[i]);
        const bool sameAsNext = i + 1 < entries.size() && entries[i + 1].SameAs(entries[i]);
        if (!sameAsPrevious && !sameAsNext &&
            !std::binary_search(unsettledSizes.begin(), unsettledSizes.end(), entries[i].size))
            m_records[entries[i].item]->m_knownUnique = true;
    }
}
