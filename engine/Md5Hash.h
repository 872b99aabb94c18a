#pragma once
// The MD5 digest of one file, taken a chunk at a time so that the caller can
// stop between chunks.

#include "platform/FileHandle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

class ClMd5Hash {
public:
    // Opens the file and prepares the digest; IsOpen tells whether that worked.
    explicit ClMd5Hash(const std::string& path);
    ~ClMd5Hash() { Close(); }
    ClMd5Hash(const ClMd5Hash&) = delete;
    ClMd5Hash& operator=(const ClMd5Hash&) = delete;

    bool IsOpen() const { return m_open; }
    bool IsFinished() const { return m_finished; }

    // Reads and hashes the next chunk of at most 2 MiB. True while there is more
    // to read; false at the end (the digest text is then set) or on a failure.
    bool HashNextChunk();
    std::string GetDigestText() const { return m_digestText; }
    // 32 lowercase hexadecimal characters, high half of each byte first.
    static std::string DigestToHex(const std::array<std::uint8_t, 16>& digest);
    // Releases the file, the digest context and the buffer; empties the digest text.
    void Close();

    static constexpr std::size_t kChunkSize = 2 * 1024 * 1024;

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const;
    };

    bool FinishDigest();

    bool m_open = false;
    bool m_finished = false;
    std::string m_path;
    std::string m_digestText;
    ClFileHandle m_file;
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> m_context;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_bufferSize = 0;
};
