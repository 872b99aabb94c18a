#pragma once
// The running CRC-32 of one file and, when asked for, its 128-bit content hash,
// both fed from the same bytes as they are read.

#include "engine/Crc32Core.h"
#include "engine/FileInfo.h"

#include <memory>

struct XXH3_state_s;

class ClCrc32Digest {
public:
    // `tables` null: the processor's fastest CRC-32; else slicing through them.
    ClCrc32Digest(const Crc32SliceTables* tables, bool withContentHash);
    ~ClCrc32Digest();
    ClCrc32Digest(const ClCrc32Digest&) = delete;
    ClCrc32Digest& operator=(const ClCrc32Digest&) = delete;

    void Feed(const std::uint8_t* data, std::size_t size);
    // The finished CRC-32: the register inverted (0 when nothing was fed).
    std::uint32_t Value() const { return ~m_register; }
    // The 128-bit hash of the bytes fed; zero when it was not asked for.
    ClContentHash ContentHash() const;

    // The reading loops hand mapped memory to this through a plain function pointer.
    static void FeedCallback(void* digest, const std::uint8_t* data, std::size_t size);

private:
    struct StateDeleter {
        void operator()(XXH3_state_s* state) const;
    };

    void FeedPiece(const std::uint8_t* data, std::size_t size);

    const Crc32SliceTables* m_tables;
    std::uint32_t m_register = 0xFFFFFFFFu;
    std::unique_ptr<XXH3_state_s, StateDeleter> m_contentState;
};
