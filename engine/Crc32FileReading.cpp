#include "engine/Crc32FileReading.h"

#include "engine/ComparisonMethods.h"
#include "engine/FileSize.h"
#include "engine/KeyDigest.h"
#include "platform/FileHandle.h"
#include "platform/GuardedMemory.h"
#include "platform/MappedView.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <memory>

namespace {

bool IsStopped(const ClReadLimits& limits)
{
    return limits.stopRequested && limits.stopRequested();
}

} // namespace

int FeedFileByStream(const std::string& path, ClKeyDigest& digest, const ClReadLimits& limits)
{
    std::ifstream file(path, std::ios::in | std::ios::binary);
    if (!file.is_open())
        return kCrcReadFailed;
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBufferSize);
    auto* bytes = reinterpret_cast<char*>(buffer.get());
    for (;;) {
        if (IsStopped(limits))
            return ECANCELED;
        if (!file.read(bytes, kReadBufferSize) && file.gcount() == 0)
            break;
        digest.Feed(buffer.get(), static_cast<std::size_t>(file.gcount()));
        if (file.eof())
            break;
    }
    return file.bad() ? kCrcReadFailed : 0;
}

int FeedFileByReads(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits)
{
    std::uint64_t left = limits.expectedSize.value_or(UINT64_MAX);
    if (left > limits.chunkSize)
        file.AdviseSequential();
    // A small file needs no large buffer.
    const auto bufferSize = static_cast<std::size_t>(std::clamp<std::uint64_t>(left, 1, limits.chunkSize));
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(bufferSize);
    while (left > 0) {
        if (IsStopped(limits))
            return ECANCELED;
        const ssize_t count =
            file.Read(buffer.get(), static_cast<std::size_t>(std::min<std::uint64_t>(left, bufferSize)));
        if (count == 0)
            return 0;
        if (count < 0)
            return errno != 0 ? errno : EIO;
        digest.Feed(buffer.get(), static_cast<std::size_t>(count));
        left -= static_cast<std::uint64_t>(count);
    }
    return 0;
}

int FeedFileByMapping(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits)
{
    std::uint64_t size = 0;
    if (!GetFileSize64(file.Descriptor(), size))
        return kCrcSizeUnknown;
    ClMappedView view;
    for (std::uint64_t offset = 0; offset < size; offset += view.Size()) {
        if (IsStopped(limits))
            return ECANCELED;
        const auto length = static_cast<std::size_t>(std::min<std::uint64_t>(size - offset, kMappingWindow));
        if (const int mapError = view.Map(file.Descriptor(), offset, length); mapError != 0)
            return mapError;
        if (!ConsumeMappedMemory(view.Data(), view.Size(), &ClKeyDigest::FeedCallback, &digest))
            return EIO;
    }
    return 0;
}

int FeedOpenFile(const std::string& path, const ClFileHandle& file, ClReadWay way, ClKeyDigest& digest,
                 const ClReadLimits& limits)
{
    switch (way) {
    case ClReadWay::Stream:
        return FeedFileByStream(path, digest, limits);
    case ClReadWay::Mapping:
        return FeedFileByMapping(file, digest, limits);
    case ClReadWay::Reads:
        break;
    }
    return FeedFileByReads(file, digest, limits);
}

int FeedFile(const std::string& path, ClReadWay way, ClKeyDigest& digest)
{
    // Only a regular file is read, never through a link: a stream would wait on
    // a pipe, or read a device without end, put in the file's place after the walk.
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return way == ClReadWay::Stream ? kCrcReadFailed : error;
    return FeedOpenFile(path, file, way, digest);
}
