/*
 * Keeps a running CRC-32 register and, when built with withContentHash, an XXH3 128-bit state,
 * both updated by Feed from the same bytes. The unique_ptr releases the state through
 * XXH3_freeState.
 */
#include "engine/Crc32Digest.h"

#include <algorithm>
#include <new>
#include <xxhash.h>

namespace {

// Both checksums walk each piece while it is still in the processor's cache.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

void ClCrc32Digest::StateDeleter::operator()(XXH3_state_s* state) const
{
    XXH3_freeState(state);
}

// A failed allocation throws std::bad_alloc, so an object that asked for the hash always has a
// state.
ClCrc32Digest::ClCrc32Digest(const Crc32SliceTables* tables, bool withContentHash) : m_tables(tables)
{
    if (!withContentHash)
        return;
    m_contentState.reset(XXH3_createState());
    if (!m_contentState)
        throw std::bad_alloc();
    XXH3_128bits_reset(m_contentState.get());
}

ClCrc32Digest::~ClCrc32Digest() = default;

void ClCrc32Digest::Feed(const std::uint8_t* data, std::size_t size)
{
    // Only the CRC is wanted, so the whole block goes through in one call.
    if (!m_contentState) {
        FeedPiece(data, size);
        return;
    }
    // Both checksums take each piece in turn. For example, 200 KiB is fed as 64, 64, 64 and 8 KiB.
    while (size > 0) {
        const std::size_t piece = std::min(size, kPieceSize);
        FeedPiece(data, piece);
        XXH3_128bits_update(m_contentState.get(), data, piece);
        data += piece;
        size -= piece;
    }
}

void ClCrc32Digest::FeedPiece(const std::uint8_t* data, std::size_t size)
{
    m_register = m_tables ? Crc32UpdateSliced(*m_tables, m_register, data, size)
                          : Crc32UpdateFast(m_register, data, size);
}

ClContentHash ClCrc32Digest::ContentHash() const
{
    if (!m_contentState)
        return {};
    const XXH128_hash_t hash = XXH3_128bits_digest(m_contentState.get());
    return {hash.low64, hash.high64};
}

void ClCrc32Digest::FeedCallback(void* digest, const std::uint8_t* data, std::size_t size)
{
    // digest must point to a live ClCrc32Digest.
    static_cast<ClCrc32Digest*>(digest)->Feed(data, size);
}
