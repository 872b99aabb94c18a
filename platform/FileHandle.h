#pragma once
// An open file descriptor that closes itself, with reads that retry on EINTR.

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

class ClFileHandle {
public:
    ClFileHandle() = default;
    ~ClFileHandle() { Close(); }
    ClFileHandle(ClFileHandle&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ClFileHandle& operator=(ClFileHandle&& other) noexcept;
    ClFileHandle(const ClFileHandle&) = delete;
    ClFileHandle& operator=(const ClFileHandle&) = delete;

    // Opens the regular file read-only, not through a link; on failure the
    // handle stays closed and `error` holds the errno value (ELOOP for a link,
    // EISDIR for a folder, EINVAL for anything else that is not a regular
    // file), else 0.
    static ClFileHandle OpenForReading(const std::string& path, int& error);
    // As OpenForReading, without looking at what was opened: for a reader that
    // reads no more than a known number of bytes and then checks, through
    // GetFileStamp, that it read a regular file of that size. Saves a call per file.
    static ClFileHandle OpenForBoundedReading(const std::string& path, int& error);

    // Opens the regular file at the end of the name's links read-only, for a
    // file the user names: nothing else is ever opened for reading, so a
    // device is not woken nor a pipe waited on, not even one put at the name
    // meanwhile. On failure the handle stays closed and `error` holds the errno
    // (EISDIR for a folder, EINVAL for anything else that is not a regular
    // file), else 0.
    static ClFileHandle OpenRegularFileThroughLinks(const std::string& path, int& error);

    bool IsOpen() const { return m_fd >= 0; }
    int Descriptor() const { return m_fd; }

    // Up to `size` bytes from the current position: the count read, 0 at the
    // end of the file, -1 with errno set on failure.
    ssize_t Read(void* buffer, std::size_t size) const;
    // Fills `buffer` from `offset`: the count read (short only at the end of the
    // file), -1 with errno set on failure.
    ssize_t ReadAt(void* buffer, std::size_t size, std::uint64_t offset) const;
    // Tells the kernel the file will be read once from start to end.
    void AdviseSequential() const;

    void Close();

private:
    int m_fd = -1;
};
