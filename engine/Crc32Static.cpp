/*
 * Methods 4 to 7 read through the program-wide tables with no object or Init. Each reader calls
 * RunStaticReader with its way of reading. The Assembly variant passes no table, so the digest
 * uses the fastest CRC path.
 */
#include "engine/Crc32Static.h"

#include "engine/KeyDigest.h"
#include "engine/ComparisonMethods.h"
#include "engine/Crc32FileReading.h"

#include <exception>

namespace {

int RunStaticReader(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash, ClReadWay way,
                    bool fastest)
{
    // No table check is needed, because kCrc32SliceTables always exists.
    ClKeyDigest digest({fastest ? nullptr : &kCrc32SliceTables, contentHash != nullptr, false});
    const int code = FeedFile(path, way, digest);
    // Assigned even when code reports a failure, so a read that stopped part-way leaves the CRC of
    // the bytes fed.
    crc32 = digest.Crc32();
    if (contentHash)
        *contentHash = digest.ContentHash();
    return code;
}

} // namespace

int ClCrc32Static::FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    // Like every stream reader, this one turns any exception into a failed read.
    try {
        return RunStaticReader(path, crc32, contentHash, ClReadWay::Stream, false);
    } catch (const std::exception&) {
        // The exception may come before crc32 is assigned, so it is set to 0 here.
        crc32 = 0;
        return kCrcReadFailed;
    }
}

int ClCrc32Static::FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    // This reader has no try block, unlike Streams, so exceptions reach the caller.
    return RunStaticReader(path, crc32, contentHash, ClReadWay::Reads, false);
}

int ClCrc32Static::FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    return RunStaticReader(path, crc32, contentHash, ClReadWay::Mapping, false);
}

int ClCrc32Static::FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    return RunStaticReader(path, crc32, contentHash, ClReadWay::Reads, true);
}
