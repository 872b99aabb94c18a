#include "engine/Crc32FileReading.h"

#include "engine/ComparisonMethods.h"
#include "engine/FileSize.h"
#include "platform/FileHandle.h"
#include "platform/GuardedMemory.h"
#include "platform/MappedView.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>

namespace {

// Large enough that system calls cost little beside the bytes, small enough
// that the digest finds them still in the processor's cache.
constexpr std::size_t kReadBufferSize = 256 * 1024;

std::unique_ptr<std::uint8_t[]> MakeReadBuffer()
{
    return std::make_unique_for_overwrite<std::uint8_t[]>(kReadBufferSize);
}

} // namespace

int FeedFileByStream(const std::string& path, ClCrc32Digest& digest)
{
    // The stream would wait on a pipe, or read a device without end, that was
    // put in the file's place after the walk: look at what the path is first.
    int error = 0;
    if (!ClFileHandle::OpenForReading(path, error).IsOpen())
        return kCrcReadFailed;
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return kCrcReadFailed;
    const auto buffer = MakeReadBuffer();
    auto* bytes = reinterpret_cast<char*>(buffer.get());
    while (file.read(bytes, kReadBufferSize) || file.gcount() > 0) {
        digest.Feed(buffer.get(), static_cast<std::size_t>(file.gcount()));
        if (file.eof())
            break;
    }
    return file.bad() ? kCrcReadFailed : 0;
}

int FeedFileByReads(const std::string& path, ClCrc32Digest& digest)
{
    return ReadFileSequentially(path, kReadBufferSize,
                                [&](const std::uint8_t* data, std::size_t size) { digest.Feed(data, size); });
}

int FeedFileByMapping(const std::string& path, ClCrc32Digest& digest)
{
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return error;
    std::uint64_t size = 0;
    if (!GetFileSize64(file.Descriptor(), size))
        return kCrcSizeUnknown;
    ClMappedView view;
    for (std::uint64_t offset = 0; offset < size; offset += view.Size()) {
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, kMappingWindow));
        if (const int mapError = view.Map(file.Descriptor(), offset, length); mapError != 0)
            return mapError;
        if (!ConsumeMappedMemory(view.Data(), view.Size(), &ClCrc32Digest::FeedCallback, &digest))
            return EIO;
    }
    return 0;
}
