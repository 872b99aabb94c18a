/*
 * Opens the folder of a path with one openat2 call that refuses every link. Where that call is
 * unavailable or forbidden, it opens each component with O_NOFOLLOW instead. The entry is then
 * checked, removed or held by name relative to that folder descriptor. ClFileIdentity values built
 * from stat results let Check and Unlink refuse an entry whose file changed since it was recorded.
 * ClResolvedFolders stands apart: it maps paths under scanned folders onto where their links led.
 */
#include "platform/FolderEntry.h"

#include "platform/DirectoryReader.h"
#include "platform/FilePath.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

// Opens each component below `start` in turn; O_NOFOLLOW with O_DIRECTORY
// refuses a link (ENOTDIR) instead of going where it points.
int OpenFolderBelow(int start, const std::string& folder, int& error)
{
    // The walk owns `start`: each step closes the descriptor it came from, so on success only the
    // last folder stays open, and a failed step ends the loop with -1 and that step's errno. Empty
    // components from "//" are skipped, so "/" alone returns `start` untouched with `error` left
    // as it was.
    int fd = start;
    std::size_t begin = 0;
    while (fd >= 0 && begin < folder.size()) {
        const std::size_t end = std::min(folder.find('/', begin), folder.size());
        if (end > begin) {
            const int next = ::openat(fd, folder.substr(begin, end - begin).c_str(), kFolderFlags | O_NOFOLLOW);
            error = next < 0 ? errno : 0;
            ::close(fd);
            fd = next;
        }
        begin = end + 1;
    }
    return fd;
}

// "b" of "a/b" and of "a/b/"; empty for "/".
std::string LastComponent(const std::string& path)
{
    // find_last_not_of gives npos for "" or all "/"s, and npos + 1 wraps to 0, so the trimmed text
    // is empty; the same wrap in rfind takes the whole trimmed text when it holds no "/".
    const std::string trimmed = path.substr(0, path.find_last_not_of('/') + 1);
    return trimmed.substr(trimmed.rfind('/') + 1);
}

// One call where the kernel has it: no link anywhere on the way.
int OpenFolderInOneGo(const std::string& folder)
{
    struct open_how how {};
    how.flags = kFolderFlags;
    how.resolve = RESOLVE_NO_SYMLINKS;
    return static_cast<int>(::syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how));
}

// The folder of `path` (without trailing "/"), or -1 with `error` set. `name`
// is the path's last component.
int OpenFolderOf(const std::string& path, const std::string& name, int& error)
{
    if (name.empty() || name == "." || name == "..") {
        error = EINVAL;
        return -1;
    }
    const std::string folder = FolderToOpen(path);
    const int fd = OpenFolderInOneGo(folder);
    // Any openat2 failure other than ENOSYS or EPERM is final, ELOOP for a link on the way
    // included; only those two fall back to the walk.
    if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) {
        error = fd >= 0 ? 0 : errno;
        return fd;
    }
    // Kernels before 5.6 (or a filter that forbids the call): one component at a time.
    const int start = ::open(folder.front() == '/' ? "/" : ".", kFolderFlags);
    if (start < 0) {
        error = errno;
        return -1;
    }
    return OpenFolderBelow(start, folder, error);
}

} // namespace

ClFileIdentity IdentityOf(const struct stat& status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::uint64_t>(status.st_size),
            UnixTimeToFileTime(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec)),
            UnixTimeToFileTime(status.st_ctim.tv_sec, static_cast<std::uint32_t>(status.st_ctim.tv_nsec))};
}

int IdentityOfOpen(int fd, ClFileIdentity& identity)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        return errno;
    identity = IdentityOf(status);
    return 0;
}

ClFolderEntry::ClFolderEntry(const std::string& path)
    : m_name(LastComponent(path)),
      m_folder(OpenFolderOf(path.substr(0, path.find_last_not_of('/') + 1), m_name, m_error))
{
}

int ClFolderEntry::Status(struct stat& status) const
{
    if (m_error != 0)
        return m_error;
    return ::fstatat(m_folder.Get(), m_name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
}

int ClFolderEntry::Check(const ClFileIdentity& expected) const
{
    struct stat status {};
    if (const int error = Status(status))
        return error;
    return S_ISREG(status.st_mode) && IdentityOf(status) == expected ? 0 : ESTALE;
}

int ClFolderEntry::Unlink(const ClFileIdentity& expected) const
{
    if (const int error = Check(expected))
        return error;
    return ::unlinkat(m_folder.Get(), m_name.c_str(), 0) == 0 ? 0 : errno;
}

ClFileDescriptor ClFolderEntry::Hold() const
{
    if (m_error != 0)
        return ClFileDescriptor(-1);
    return ClFileDescriptor(::openat(m_folder.Get(), m_name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
}

ClResolvedFolders::ClResolvedFolders(const std::vector<std::string>& folders)
{
    for (const std::string& folder : folders) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
        if (!resolved)
            continue;
        const std::string named = WithTrailingSeparator(folder);
        const std::string real = WithTrailingSeparator(resolved.get());
        if (!named.empty() && named != real)
            m_folders.emplace_back(named, real);
    }
}

std::string ClResolvedFolders::Resolve(const std::string& path) const
{
    const std::pair<std::string, std::string>* longest = nullptr;
    for (const auto& folder : m_folders) {
        // Named folders end in "/", so "/home/u/" does not match "/home/user/x"; with "/home/u/"
        // led to "/mnt/d/u/", "/home/u/x" becomes "/mnt/d/u/x".
        if (path.starts_with(folder.first) && (!longest || folder.first.size() > longest->first.size()))
            longest = &folder;
    }
    return longest ? longest->second + path.substr(longest->first.size()) : path;
}
