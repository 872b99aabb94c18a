#include "platform/FileMover.h"

#include "platform/FileDescriptor.h"
#include "platform/FilePath.h"
#include "platform/FolderEntry.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File systems without RENAME_NOREPLACE: a hard link fails on an existing
// target just as atomically, and removing the old name completes the rename.
int RenameByLink(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName)
{
    if (::linkat(fromFolder, fromName.c_str(), toFolder, toName.c_str(), 0) != 0)
        return errno;
    if (::unlinkat(fromFolder, fromName.c_str(), 0) != 0) {
        const int error = errno;
        ::unlinkat(toFolder, toName.c_str(), 0);
        return error;
    }
    return 0;
}

int CopyContents(int from, int to, const ClCopyHook& afterBlock)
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
        if (afterBlock)
            afterBlock();
    }
}

int FlushFolderOf(const std::string& path)
{
    ClFileDescriptor fd(::open(FolderToOpen(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.IsOpen())
        return errno;
    return ::fsync(fd.Get()) == 0 ? 0 : errno;
}

// Writes the copy and makes it durable; the caller removes it on failure.
int WriteCopy(int from, const struct stat& info, int to, const std::string& target, const ClCopyHook& afterBlock)
{
    if (const int error = CopyContents(from, to, afterBlock))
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

// Removes the source's entry only when it still names the file that was read,
// and that file has not changed while it was copied.
int RemoveCopiedSource(const ClFolderEntry& source, int from, const ClFileIdentity& copied)
{
    struct stat now {};
    if (::fstat(from, &now) != 0)
        return errno;
    if (IdentityOf(now) != copied)
        return ESTALE;
    return source.Unlink(copied);
}

int CopyThenRemove(const ClFolderEntry& source, const ClFileIdentity& expected, const std::string& target,
                   const ClCopyHook& afterBlock)
{
    ClFileDescriptor from(
        ::openat(source.Folder(), source.Name().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!from.IsOpen())
        return errno;
    struct stat info {};
    if (::fstat(from.Get(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode) || IdentityOf(info) != expected)
        return ESTALE;
    ClFileDescriptor to(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (!to.IsOpen())
        return errno;
    int error = WriteCopy(from.Get(), info, to.Get(), target, afterBlock);
    if (const int closeError = to.Close(); error == 0)
        error = closeError;
    if (error == 0)
        error = RemoveCopiedSource(source, from.Get(), expected);
    if (error != 0)
        ::unlink(target.c_str());
    return error;
}

} // namespace

int RenameNoReplace(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName)
{
    if (::renameat2(fromFolder, fromName.c_str(), toFolder, toName.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    if (error == EINVAL || error == ENOSYS)
        return RenameByLink(fromFolder, fromName, toFolder, toName);
    return error;
}

int MoveFileNoReplace(const ClFolderEntry& source, const ClFileIdentity& expected, const std::string& target,
                      const ClCopyHook& afterBlock)
{
    if (const int error = source.Check(expected))
        return error;
    const int error = RenameNoReplace(source.Folder(), source.Name(), AT_FDCWD, target);
    if (error != EXDEV)
        return error;
    return CopyThenRemove(source, expected, target, afterBlock);
}
