/*
 * Opens the file for sequential reading, checks that its size can be read, and prepares an OpenSSL
 * MD5 context and a 2 MiB buffer; the hash is open only when all of these succeed. HashNextChunk
 * then reads one buffer per call and feeds it to the context until a read returns no bytes, when
 * FinishDigest writes the hex text and marks the hash finished.
 */
#include "engine/Md5Hash.h"

#include "engine/FileSize.h"

#include <openssl/evp.h>

void ClMd5Hash::ContextDeleter::operator()(evp_md_ctx_st* context) const
{
    EVP_MD_CTX_free(context);
}

ClMd5Hash::ClMd5Hash(const std::string& path) : m_path(path)
{
    int error = 0;
    m_file = ClFileHandle::OpenForReading(path, error);
    if (!m_file.IsOpen())
        return;
    m_file.AdviseSequential();
    std::uint64_t size = 0;
    // A file whose size cannot be read leaves the hash closed, like one that cannot be opened.
    if (!GetFileSize64(m_file.Descriptor(), size)) {
        Close();
        return;
    }
    m_context.reset(EVP_MD_CTX_new());
    if (!m_context || EVP_DigestInit_ex(m_context.get(), EVP_md5(), nullptr) != 1) {
        Close();
        return;
    }
    m_buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kChunkSize);
    m_bufferSize = kChunkSize;
    m_open = true;
}

bool ClMd5Hash::HashNextChunk()
{
    if (!m_open || m_finished)
        return false;
    const ssize_t count = m_file.Read(m_buffer.get(), m_bufferSize);
    // A read failure returns false with the hash still unfinished, so IsFinished tells it apart
    // from the end.
    if (count < 0)
        return false;
    if (count == 0)
        return FinishDigest();
    return EVP_DigestUpdate(m_context.get(), m_buffer.get(), static_cast<std::size_t>(count)) == 1;
}

bool ClMd5Hash::FinishDigest()
{
    std::array<std::uint8_t, 16> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context.get(), digest.data(), &length) != 1 || length != digest.size())
        return false;
    m_digestText = DigestToHex(digest);
    m_finished = true;
    // False even on success so that the caller's loop stops; IsFinished and the digest text show
    // that it worked.
    return false;
}

std::string ClMd5Hash::DigestToHex(const std::array<std::uint8_t, 16>& digest)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const std::uint8_t byte : digest) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0x0F];
    }
    return text;
}

void ClMd5Hash::Close()
{
    m_digestText.clear();
    m_context.reset();
    m_file.Close();
    m_buffer.reset();
    m_bufferSize = 0;
    m_open = false;
}
