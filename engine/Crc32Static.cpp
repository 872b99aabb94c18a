#include "engine/Crc32Static.h"

#include "engine/Crc32Digest.h"
#include "engine/ComparisonMethods.h"
#include "engine/Crc32FileReading.h"

#include <exception>

namespace {

using FeedFunction = int (*)(const std::string&, ClCrc32Digest&);

int RunStaticReader(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash, FeedFunction feed,
                    bool fastest)
{
    ClCrc32Digest digest(fastest ? nullptr : &kCrc32SliceTables, contentHash != nullptr);
    const int code = feed(path, digest);
    crc32 = digest.Value();
    if (contentHash)
        *contentHash = digest.ContentHash();
    return code;
}

} // namespace

int ClCrc32Static::FileCrc32Streams(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    // Like every stream reader, this one turns any exception into a failed read.
    try {
        return RunStaticReader(path, crc32, contentHash, &FeedFileByStream, false);
    } catch (const std::exception&) {
        crc32 = 0;
        return kCrcReadFailed;
    }
}

int ClCrc32Static::FileCrc32Io(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    return RunStaticReader(path, crc32, contentHash, &FeedFileByReads, false);
}

int ClCrc32Static::FileCrc32Filemap(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    return RunStaticReader(path, crc32, contentHash, &FeedFileByMapping, false);
}

int ClCrc32Static::FileCrc32Assembly(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash)
{
    return RunStaticReader(path, crc32, contentHash, &FeedFileByReads, true);
}
