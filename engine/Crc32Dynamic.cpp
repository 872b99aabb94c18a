/*
 * Each public reader forwards to RunReader with its way of reading. The Assembly reader reads by
 * plain calls like Io but passes a null table, so the digest uses Crc32UpdateFast. Every reader
 * depends on Init having set m_table.
 */
#include "engine/Crc32Dynamic.h"

#include "engine/ComparisonMethods.h"
#include "engine/KeyDigest.h"
#include "engine/Crc32FileReading.h"

#include <exception>

int ClCrc32Dynamic::RunReader(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash, ClReadWay way,
                              bool fastest) const
{
    // The outputs are cleared first, so a missing table or an exception leaves crc32 at 0 and the
    // hash zero.
    crc32 = 0;
    if (contentHash)
        *contentHash = {};
    // Before Init or after Free there is no table, and no file is opened.
    if (!m_table)
        return kCrcReadFailed;
    try {
        ClKeyDigest digest({fastest ? nullptr : m_table, contentHash != nullptr, false});
        const int code = FeedFile(path, way, digest);
        // The CRC is taken even when code is non-zero, so a read that stopped part-way gives the
        // CRC of the bytes fed.
        crc32 = digest.Crc32();
        if (contentHash)
            *contentHash = digest.ContentHash();
        return code;
    } catch (const std::exception&) {
        // An exception from building the digest or reading becomes the read-failed code; crc32
        // keeps the 0 set above, because it is assigned only after FeedFile returns.
        return kCrcReadFailed;
    }
}

int ClCrc32Dynamic::FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, ClReadWay::Stream, false);
}

int ClCrc32Dynamic::FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, ClReadWay::Reads, false);
}

int ClCrc32Dynamic::FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, ClReadWay::Mapping, false);
}

int ClCrc32Dynamic::FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    return RunReader(path, crc32, contentHash, ClReadWay::Reads, true);
}
