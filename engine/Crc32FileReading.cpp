#include "engine/Crc32FileReading.h"

#include "engine/ComparisonMethods.h"
#include "engine/FileSize.h"
#include "engine/KeyDigest.h"
#include "platform/FileHandle.h"
#include "platform/GuardedMemory.h"
#include "platform/MappedView.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <istream>
#include <memory>
#include <streambuf>

namespace {

// The part of a mapped view fed between two looks for a stop.
constexpr std::size_t kMappedPiece = 1024 * 1024;

bool IsStopped(const ClReadLimits& limits)
{
    return limits.stopRequested && limits.stopRequested();
}

// The stream's bytes come from the descriptor that was opened and looked at,
// never from the path opened once more: by then the name may hold a named
// pipe, whose opening waits for a writer that never comes.
class ClHandleStreamBuffer : public std::streambuf {
public:
    explicit ClHandleStreamBuffer(const ClFileHandle& file) : m_file(file) {}

    // True when a read failed, as against the end of the file.
    bool Failed() const { return m_failed; }

protected:
    // For a reader that takes a character at a time; the stream readers' block
    // reads go through xsgetn.
    int_type underflow() override
    {
        if (gptr() == egptr()) {
            const std::streamsize count = ReadInto(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
            setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + count);
        }
        return gptr() == egptr() ? traits_type::eof() : traits_type::to_int_type(*gptr());
    }

    // A large read goes straight into the caller's buffer: one copy less.
    std::streamsize xsgetn(char* destination, std::streamsize size) override
    {
        const std::streamsize buffered = std::min<std::streamsize>(size, egptr() - gptr());
        std::copy_n(gptr(), buffered, destination);
        gbump(static_cast<int>(buffered));
        std::streamsize done = buffered;
        while (done < size) {
            const std::streamsize count = ReadInto(destination + done, size - done);
            if (count == 0)
                break;
            done += count;
        }
        return done;
    }

private:
    // The count read, 0 at the end of the file or on a failure.
    std::streamsize ReadInto(char* destination, std::streamsize size)
    {
        if (m_failed)
            return 0;
        const ssize_t count = m_file.Read(destination, static_cast<std::size_t>(size));
        m_failed = count < 0;
        return std::max<std::streamsize>(count, 0);
    }

    const ClFileHandle& m_file;
    std::array<char, 4096> m_buffer;
    bool m_failed = false;
};

// A mapped view is fed a piece at a time with a look for a stop before each
// piece after the first: pages come from the disk only as they are touched,
// and a whole window from a slow disk could keep a stop waiting for seconds.
int FeedMappedView(const ClMappedView& view, ClKeyDigest& digest, const ClReadLimits& limits)
{
    for (std::size_t done = 0; done < view.Size();) {
        if (done > 0 && IsStopped(limits))
            return ECANCELED;
        const std::size_t piece = std::min(view.Size() - done, kMappedPiece);
        if (!ConsumeMappedMemory(view.Data() + done, piece, &ClKeyDigest::FeedCallback, &digest))
            return EIO;
        done += piece;
    }
    return 0;
}

} // namespace

int FeedFileByStream(const ClFileHandle& file, ClKeyDigest& digest, const ClReadLimits& limits)
{
    ClHandleStreamBuffer source(file);
    std::istream stream(&source);
    const auto buffer = std::make_unique_for_overwrite<std::uint8_t[]>(kReadBufferSize);
    auto* bytes = reinterpret_cast<char*>(buffer.get());
    for (;;) {
        if (IsStopped(limits))
            return ECANCELED;
        stream.read(bytes, static_cast<std::streamsize>(kReadBufferSize));
        if (stream.gcount() > 0)
            digest.Feed(buffer.get(), static_cast<std::size_t>(stream.gcount()));
        if (!stream)
            break;
    }
    return source.Failed() ? kCrcReadFailed : 0;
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
        if (const int feedError = FeedMappedView(view, digest, limits); feedError != 0)
            return feedError;
    }
    return 0;
}

int FeedOpenFile(const ClFileHandle& file, ClReadWay way, ClKeyDigest& digest, const ClReadLimits& limits)
{
    switch (way) {
    case ClReadWay::Stream:
        return FeedFileByStream(file, digest, limits);
    case ClReadWay::Mapping:
        return FeedFileByMapping(file, digest, limits);
    case ClReadWay::Reads:
        break;
    }
    return FeedFileByReads(file, digest, limits);
}

int FeedFile(const std::string& path, ClReadWay way, ClKeyDigest& digest)
{
    // Only a regular file is read, never through a link: a pipe or a device put
    // in the file's place after the walk reads as empty or endless data.
    int error = 0;
    const ClFileHandle file = ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return way == ClReadWay::Stream ? kCrcReadFailed : error;
    return FeedOpenFile(file, way, digest);
}
