#pragma once
// Everything a file's key needs, fed from one pass over its bytes as they are
// read: the CRC-32, and when asked for the 128-bit content hash and the MD5
// digest. A file is read once whatever its key is made of.

#include "engine/Crc32Core.h"
#include "engine/FileInfo.h"

#include <cstdint>
#include <memory>
#include <string>

struct XXH3_state_s;
struct evp_md_ctx_st;

class ClKeyDigest {
public:
    struct Parts {
        // Null: the processor's fastest CRC-32; else slicing through these tables.
        const Crc32SliceTables* crcTables = nullptr;
        bool contentHash = false;
        bool md5 = false;
    };

    explicit ClKeyDigest(const Parts& parts);
    ~ClKeyDigest();
    ClKeyDigest(const ClKeyDigest&) = delete;
    ClKeyDigest& operator=(const ClKeyDigest&) = delete;

    void Feed(const std::uint8_t* data, std::size_t size);
    // The finished CRC-32: the register inverted (0 when nothing was fed).
    std::uint32_t Crc32() const { return ~m_register; }
    // The 128-bit hash of the bytes fed; zero when it was not asked for.
    ClContentHash ContentHash() const;
    // The MD5 digest as 32 lowercase hexadecimal characters; empty when it was
    // not asked for or could not be taken. Ends the digest.
    std::string FinishMd5();

    // The reading loops hand mapped memory to this through a plain function pointer.
    static void FeedCallback(void* digest, const std::uint8_t* data, std::size_t size);

private:
    struct StateDeleter {
        void operator()(XXH3_state_s* state) const;
    };
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };

    void FeedPiece(const std::uint8_t* data, std::size_t size);

    const Crc32SliceTables* m_tables;
    std::uint32_t m_register = 0xFFFFFFFFu;
    std::unique_ptr<XXH3_state_s, StateDeleter> m_contentState;
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_md5;
};
