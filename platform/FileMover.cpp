#include "platform/FileMover.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File systems without RENAME_NOREPLACE: a hard link fails on an existing
// target just as atomically, and removing the old name completes the rename.
int RenameByLink(const std::string& source, const std::string& target)
{
    if (::link(source.c_str(), target.c_str()) != 0)
        return errno;
    if (::unlink(source.c_str()) != 0) {
        const int error = errno;
        ::unlink(target.c_str());
        return error;
    }
    return 0;
}

int CopyContents(int from, int to)
{
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(from, buffer, sizeof buffer);
        if (got == 0)
            return 0;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (const int error = WriteAll(to, buffer, static_cast<std::size_t>(got)))
            return error;
    }
}

int FlushFolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    ClFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen())
        return errno;
    return ::fsync(fd.Get()) == 0 ? 0 : errno;
}

// Writes the copy and makes it durable; the caller removes it on failure.
int WriteCopy(int from, const struct stat& info, int to, const std::string& target)
{
    if (const int error = CopyContents(from, to))
        return error;
    // A move keeps the owner where we may set it; the exact permission bits,
    // which the umask trimmed at creation, are set after it (chown clears set-id bits).
    if (::fchown(to, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return errno;
    if (::fchmod(to, info.st_mode & 07777) != 0)
        return errno;
    const struct timespec times[2] = {info.st_atim, info.st_mtim};
    if (::futimens(to, times) != 0)
        return errno;
    if (::fsync(to) != 0)
        return errno;
    return FlushFolderOf(target);
}

int CopyThenRemove(const std::string& source, const std::string& target)
{
    ClFileDescriptor from(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (!from.IsOpen())
        return errno;
    struct stat info {};
    if (::fstat(from.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return EINVAL;
    ClFileDescriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!to.IsOpen())
        return errno;
    int error = WriteCopy(from.Get(), info, to.Get(), target);
    if (const int closeError = to.Close(); error == 0)
        error = closeError;
    if (error == 0 && ::unlink(source.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(target.c_str());
    return error;
}

} // namespace

int RenameNoReplace(const std::string& source, const std::string& target)
{
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS)
        return RenameByLink(source, target);
    return error;
}

int MoveFileNoReplace(const std::string& source, const std::string& target)
{
    const int error = RenameNoReplace(source, target);
    if (error != EXDEV)
        return error;
    return CopyThenRemove(source, target);
}
