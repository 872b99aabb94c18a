#include "platform/FileHandle.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    do {
        handle.m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    } while (handle.m_fd < 0 && errno == EINTR);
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
    struct stat info {};
    if (::fstat(handle.m_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = info.st_mode == 0 ? errno : (S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
        handle.Close();
        return handle;
    }
    // O_NONBLOCK stays: it changes nothing for the regular file this now is,
    // and taking it away cost two calls per file.
    error = 0;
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
