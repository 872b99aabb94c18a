#include "engine/Crc32Dynamic.h"

#include "engine/ComparisonMethods.h"
#include "engine/Crc32Digest.h"
#include "engine/Crc32FileReading.h"

#include <exception>

int ClCrc32Dynamic::RunReader(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash,
                              FeedFunction feed, bool fastest) const
{
    crc32 = 0;
    if (contentHash)
        *contentHash = {};
    if (!m_table)
        return kCrcReadFailed;
    try {
        ClCrc32Digest digest(fastest ? nullptr : m_table, contentHash != nullptr);
        const int code = feed(path, digest);
        crc32 = digest.Value();
        if (contentHash)
            *contentHash = digest.ContentHash();
        return code;
    } catch (const std::exception&) {
        return kCrcReadFailed;
    }
}

int ClCrc32Dynamic::FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, &FeedFileByStream, false);
}

int ClCrc32Dynamic::FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, &FeedFileByReads, false);
}

int ClCrc32Dynamic::FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, &FeedFileByMapping, false);
}

int ClCrc32Dynamic::FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, &FeedFileByReads, true);
}
