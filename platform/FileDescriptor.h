#pragma once
// A raw file descriptor that is closed when it goes, for code that opens files
// with flags of its own (O_EXCL, O_DIRECTORY ...).

#include <cerrno>
#include <cstddef>
#include <unistd.h>

class ClFileDescriptor {
public:
    explicit ClFileDescriptor(int fd) : m_fd(fd) {}
    ~ClFileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ClFileDescriptor(const ClFileDescriptor&) = delete;
    ClFileDescriptor& operator=(const ClFileDescriptor&) = delete;

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Hands the descriptor over to a new owner.
    int Release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    // Closes now, so that a late write error shows: 0 or the errno.
    int Close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0 ? 0 : errno;
    }

private:
    int m_fd;
};

// Writes every byte, retrying after signals and short writes: 0 or the errno.
inline int WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}
