#include "platform/WholeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileHandle.h"
#include "platform/LinkChain.h"
#include "platform/Process.h"
#include "platform/TemporaryFile.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Said when a name the user chose to read or write belongs to something other than a file.
std::string NotAFileChooseAnother()
{
    return NotAFileText() + "; choose another name.";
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

// True when the name is free or holds a regular file: what a save may replace.
// The links before it were followed; a link here was put in place meanwhile.
bool MayReplace(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return true; // missing, or not reachable: the save itself tells
    return S_ISREG(status.st_mode);
}

} // namespace

bool ReadWholeFile(const std::string& path, std::size_t maxBytes, std::string& content, int& error)
{
    // A device is not even opened, since opening some of them already does
    // something, and the file is read through what was looked at.
    const ClFileHandle file = ClFileHandle::OpenRegularFileThroughLinks(path, error);
    if (!file.IsOpen())
        return false;
    return ReadAll(file.Descriptor(), maxBytes, content, error);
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
    // A link is written through: the file it leads to gets the content, or is
    // made when it is not there yet, and the link stays.
    std::string path;
    if (const int chainError = FollowLinks(givenPath, path); chainError != 0) {
        error = chainError;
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
    // Looked at once, just before the rename: what stood there while the
    // content was written may have changed hands meanwhile.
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
