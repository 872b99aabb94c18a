#include "engine/UniqueFileSurvey.h"

#include "platform/FileHandle.h"

#include <algorithm>
#include <array>
#include <xxhash.h>

namespace {

constexpr std::size_t kContentReadSize = 256 * 1024;

} // namespace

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
    if (file.ReadAt(edges.data(), kEdgeBytes, 0) != expected
        || file.ReadAt(edges.data() + kEdgeBytes, kEdgeBytes, size - kEdgeBytes) != expected)
        return false;
    signature = XXH3_64bits(edges.data(), edges.size());
    return true;
}

bool ReadContentHash(const std::string& path, ClContentHash& hash, const std::function<bool()>& stopRequested)
{
    const std::unique_ptr<XXH3_state_t, decltype(&XXH3_freeState)> state(XXH3_createState(), &XXH3_freeState);
    if (!state || XXH3_128bits_reset(state.get()) != XXH_OK)
        return false;
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return false;
    file.AdviseSequential();
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kContentReadSize);
    for (;;) {
        if (stopRequested && stopRequested())
            return false;
        const ssize_t count = file.Read(buffer.get(), kContentReadSize);
        if (count < 0)
            return false;
        if (count == 0)
            break;
        XXH3_128bits_update(state.get(), buffer.get(), static_cast<std::size_t>(count));
    }
    const XXH128_hash_t digest = XXH3_128bits_digest(state.get());
    hash = {digest.low64, digest.high64};
    return true;
}

ClUniqueFileSurvey::ClUniqueFileSurvey(const std::vector<std::unique_ptr<ClFileInfo>>& records,
                                       std::function<bool()> stopRequested)
    : m_records(records), m_signatures(records.size()), m_stopRequested(std::move(stopRequested))
{
}

bool ClUniqueFileSurvey::IsSurveyed(std::size_t item) const
{
    const ClFileInfo& record = *m_records[item];
    return record.m_size > kSurveyMinimumFileSize && !record.m_knownUnique;
}

void ClUniqueFileSurvey::ReadEdges(std::size_t item)
{
    std::uint64_t signature = 0;
    if (IsSurveyed(item) && ReadEdgeSignature(m_records[item]->Path(), m_records[item]->m_size, signature))
        m_signatures[item] = ClContentHash{signature, 0};
}

void ClUniqueFileSurvey::ReadContent(std::size_t item)
{
    ClContentHash hash;
    if (IsSurveyed(item) && ReadContentHash(m_records[item]->Path(), hash, m_stopRequested))
        m_signatures[item] = hash;
}

void ClUniqueFileSurvey::MarkUnique()
{
    struct Entry {
        std::uint64_t size;
        ClContentHash signature;
        std::size_t item;
        auto operator<=>(const Entry&) const = default;
        bool SameAs(const Entry& other) const { return size == other.size && signature == other.signature; }
    };
    std::vector<Entry> entries;
    // A file of a size that could not be looked at may still be read whole
    // later and equal any file of its size: none of them is known unique.
    std::vector<std::uint64_t> unsettledSizes;
    for (std::size_t i = 0; i < m_signatures.size(); ++i) {
        if (m_signatures[i])
            entries.push_back({m_records[i]->m_size, *m_signatures[i], i});
        else if (IsSurveyed(i))
            unsettledSizes.push_back(m_records[i]->m_size);
    }
    std::sort(entries.begin(), entries.end());
    std::sort(unsettledSizes.begin(), unsettledSizes.end());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const bool sameAsPrevious = i > 0 && entries[i - 1].SameAs(entries[i]);
        const bool sameAsNext = i + 1 < entries.size() && entries[i + 1].SameAs(entries[i]);
        if (!sameAsPrevious && !sameAsNext
            && !std::binary_search(unsettledSizes.begin(), unsettledSizes.end(), entries[i].size))
            m_records[entries[i].item]->m_knownUnique = true;
    }
    // The next survey starts afresh.
    std::fill(m_signatures.begin(), m_signatures.end(), std::nullopt);
}
