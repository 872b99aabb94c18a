#include "platform/WholeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/Process.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Said when a name the user chose to read or write belongs to something other than a file.
std::string NotAFileChooseAnother()
{
    return NotAFileText() + "; choose another name.";
}

int NotAFileError(const struct stat& status)
{
    return S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
}

bool ReadAll(int fd, std::size_t maxBytes, std::string& content, int& error)
{
    content.clear();
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (got == 0)
            return true;
        if (content.size() + static_cast<std::size_t>(got) > maxBytes) {
            error = EFBIG;
            return false;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
}

// A file that is replaced keeps its permissions.
bool KeepPermissions(int fd, const std::string& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) != 0)
        return true;
    return ::fchmod(fd, existing.st_mode & 07777) == 0;
}

bool WriteTemporary(int fd, const std::string& path, const std::string& content, int& error)
{
    error = WriteAll(fd, content.data(), content.size());
    if (error != 0)
        return false;
    if (!KeepPermissions(fd, path) || ::fsync(fd) != 0) {
        error = errno;
        return false;
    }
    return true;
}

// A link is saved through: the file it names gets the new content and the link
// stays. A link that names nothing is replaced like a missing file.
std::string FileBehindLinks(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return path;
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    return resolved ? std::string(resolved.get()) : path;
}

// True when the name is free or holds a regular file (or a link that names
// nothing, which is replaced like a missing file): what a save may replace.
bool MayReplace(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return true; // missing, or not reachable: the save itself tells
    return S_ISREG(status.st_mode) || S_ISLNK(status.st_mode);
}

} // namespace

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& content, int& error)
{
    // A device is not even opened: opening some of them already does something.
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = NotAFileError(status);
        return false;
    }
    // Not blocking on open, so a named pipe put in the file's place meanwhile cannot hang us.
    ClFileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0) {
        error = errno;
        return false;
    }
    if (::fstat(file.Get(), &status) != 0) {
        error = errno;
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        error = NotAFileError(status);
        return false;
    }
    return ReadAll(file.Get(), maxBytes, content, error);
}

std::string NotAFileText()
{
    return "It is not a file but a folder, a named pipe or a device";
}

std::string ReadingErrorText(int error)
{
    return error == EISDIR || error == EINVAL ? NotAFileChooseAnother() : SystemErrorText(error);
}

bool WriteFileReplacing(const std::string& givenPath, const std::string& content, int& error)
{
    const std::string path = FileBehindLinks(givenPath);
    if (!MayReplace(path)) {
        error = EEXIST;
        return false;
    }
    std::string temporary;
    ClFileDescriptor file(CreateTemporaryBeside(path, temporary));
    if (file.Get() < 0) {
        error = errno;
        return false;
    }
    bool written = WriteTemporary(file.Get(), path, content, error);
    const int closeError = file.Close();
    if (closeError != 0 && written) {
        error = closeError;
        written = false;
    }
    // Looked at again just before: the name may have changed hands meanwhile.
    if (written && !MayReplace(path)) {
        error = EEXIST;
        written = false;
    }
    if (written && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written)
        ::unlink(temporary.c_str());
    return written;
}

std::string ReplacingErrorText(int error)
{
    return error == EEXIST ? NotAFileChooseAnother() : SystemErrorText(error);
}
