#include "platform/FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenRetrying(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// 0 when the open descriptor is a regular file; else why it is not: the errno
// of the look, EISDIR for a folder, EINVAL for anything else.
int NotRegularFileError(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return errno;
    if (S_ISREG(info.st_mode))
        return 0;
    return S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
}

constexpr int kReadingFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

} // namespace

ClFileHandle& ClFileHandle::operator=(ClFileHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

ClFileHandle ClFileHandle::OpenForBoundedReading(const std::string& path, int& error)
{
    ClFileHandle handle;
    // Not blocking: a path that became a pipe since the walk would otherwise
    // hold this thread until some writer came, and no stop could end the wait.
    // Not through a link: the walk takes no links, so a link here was put in
    // place of the file, and its target's bytes are not the file's.
    handle.m_fd = OpenRetrying(path, kReadingFlags | O_NOFOLLOW);
    error = handle.m_fd < 0 ? errno : 0;
    return handle;
}

ClFileHandle ClFileHandle::OpenForReading(const std::string& path, int& error)
{
    ClFileHandle handle = OpenForBoundedReading(path, error);
    if (!handle.IsOpen())
        return handle;
    // Only a regular file has contents to compare: a device or a pipe put in
    // its place reads as endless or empty data.
    error = NotRegularFileError(handle.m_fd);
    if (error != 0)
        handle.Close();
    // O_NONBLOCK stays: it changes nothing for the regular file this now is,
    // and taking it away cost two calls per file.
    return handle;
}

ClFileHandle ClFileHandle::OpenRegularFileThroughLinks(const std::string& path, int& error)
{
    // First only as a place in the file system, which opens nothing of what
    // stands there: no device driver runs and no pipe waits for a writer.
    ClFileHandle place;
    place.m_fd = OpenRetrying(path, O_PATH | O_CLOEXEC);
    error = place.IsOpen() ? NotRegularFileError(place.m_fd) : errno;
    if (error != 0)
        return {};
    // Then the file looked at is opened for reading through that place,
    // whatever its name holds by now.
    ClFileHandle handle;
    handle.m_fd = OpenRetrying("/proc/self/fd/" + std::to_string(place.m_fd), kReadingFlags);
    if (handle.IsOpen())
        return handle;
    if (errno != ENOENT) {
        error = errno;
        return {};
    }
    // Without /proc the name is opened again, without waiting, and what came is looked at once more.
    handle.m_fd = OpenRetrying(path, kReadingFlags);
    error = handle.IsOpen() ? NotRegularFileError(handle.m_fd) : errno;
    if (error != 0)
        return {};
    return handle;
}

ssize_t ClFileHandle::Read(void* buffer, std::size_t size) const
{
    ssize_t count;
    do {
        count = ::read(m_fd, buffer, size);
    } while (count < 0 && errno == EINTR);
    return count;
}

ssize_t ClFileHandle::ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const
{
    auto* bytes = static_cast<unsigned char*>(buffer);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count = ::pread(m_fd, bytes + done, size - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return -1;
        if (count == 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return static_cast<ssize_t>(done);
}

void ClFileHandle::AdviseSequential() const
{
    // Only a hint: a failure changes nothing about the reads.
    (void)::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
}

void ClFileHandle::Close()
{
    if (m_fd >= 0) {
        // The descriptor is released even when close reports an error.
        ::close(m_fd);
        m_fd = -1;
    }
}
