/*
 * Feeds each run of bytes to a CRC-32 register and, when the parts ask for them, to an XXH3
 * 128-bit state and an OpenSSL MD5 context, cutting the run into 64 KiB pieces so that each piece
 * passes through every digest in turn. The constructor makes only the states asked for and throws
 * bad_alloc when one cannot be made. Feed may be called any number of times; Crc32, ContentHash
 * and FinishMd5 then read the results, and FinishMd5 gives its text only once because it frees the
 * context.
 */
#include "engine/KeyDigest.h"

#include "engine/Md5Hash.h"

#include <algorithm>
#include <array>
#include <new>
#include <openssl/evp.h>
#include <xxhash.h>

namespace {

// Every digest walks each piece while it is still in the processor's cache.
constexpr std::size_t kPieceSize = 64 * 1024;

} // namespace

void ClKeyDigest::StateDeleter::operator()(XXH3_state_s* state) const
{
    XXH3_freeState(state);
}

void ClKeyDigest::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

ClKeyDigest::ClKeyDigest(const Parts& parts) : m_tables(parts.crcTables)
{
    if (parts.contentHash) {
        m_contentState.reset(XXH3_createState());
        if (!m_contentState)
            throw std::bad_alloc();
        XXH3_128bits_reset(m_contentState.get());
    }
    if (parts.md5) {
        m_md5.reset(EVP_MD_CTX_new());
        if (!m_md5 || EVP_DigestInit_ex(m_md5.get(), EVP_md5(), nullptr) != 1)
            throw std::bad_alloc();
    }
}

ClKeyDigest::~ClKeyDigest() = default;

void ClKeyDigest::Feed(const std::uint8_t* data, std::size_t size)
{
    // With only the CRC to take, the run is not cut, since no second digest shares the cache with
    // it.
    if (!m_contentState && !m_md5) {
        FeedPiece(data, size);
        return;
    }
    while (size > 0) {
        // Example: 150 KiB fed with MD5 asked for goes through as pieces of 64, 64 and 22 KiB.
        const std::size_t piece = std::min(size, kPieceSize);
        FeedPiece(data, piece);
        if (m_contentState)
            XXH3_128bits_update(m_contentState.get(), data, piece);
        // A failed update is seen when the digest is finished.
        if (m_md5 && EVP_DigestUpdate(m_md5.get(), data, piece) != 1)
            m_md5.reset();
        data += piece;
        size -= piece;
    }
}

void ClKeyDigest::FeedPiece(const std::uint8_t* data, std::size_t size)
{
    m_register =
        m_tables ? Crc32UpdateSliced(*m_tables, m_register, data, size) : Crc32UpdateFast(m_register, data, size);
}

ClContentHash ClKeyDigest::ContentHash() const
{
    // Reading the XXH3 digest leaves the state as it was, so this can be called more than once.
    if (!m_contentState)
        return {};
    const XXH128_hash_t hash = XXH3_128bits_digest(m_contentState.get());
    return {hash.low64, hash.high64};
}

std::string ClKeyDigest::FinishMd5()
{
    if (!m_md5)
        return {};
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    const bool finished = EVP_DigestFinal_ex(m_md5.get(), digest.data(), &length) == 1 && length == digest.size();
    // Freed after finishing, so a second call returns an empty string instead of finishing the
    // context again.
    m_md5.reset();
    return finished ? ClMd5Hash::DigestToHex(digest) : std::string();
}

void ClKeyDigest::FeedCallback(void* digest, const std::uint8_t* data, std::size_t size)
{
    static_cast<ClKeyDigest*>(digest)->Feed(data, size);
}
