#include "platform/DirectoryReader.h"

#include "platform/ParallelRunner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <limits>
#include <memory>

namespace {

constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600LL;
constexpr unsigned kStatxWanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME | STATX_CTIME | STATX_BTIME;

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using DirHandle = std::unique_ptr<DIR, DirCloser>;

std::uint64_t ToFileTime(const struct statx_timestamp& time)
{
    return UnixTimeToFileTime(time.tv_sec, time.tv_nsec);
}

// Fills kind, size and times from a status that was taken without following a
// link; false for anything that is neither a folder nor a regular file.
bool FillFromStatus(const struct statx& status, DirectoryEntry& entry)
{
    if (S_ISDIR(status.stx_mode)) {
        entry.kind = DirectoryEntryKind::Folder;
    } else if (S_ISREG(status.stx_mode)) {
        entry.kind = DirectoryEntryKind::File;
    } else {
        return false;
    }
    entry.size = status.stx_size;
    entry.device = makedev(status.stx_dev_major, status.stx_dev_minor);
    entry.inode = status.stx_ino;
    entry.lastWritten = ToFileTime(status.stx_mtime);
    entry.statusChanged = ToFileTime(status.stx_ctime);
    const bool hasBirth = (status.stx_mask & STATX_BTIME) != 0 && status.stx_btime.tv_sec != 0;
    entry.created = ToFileTime(hasBirth ? status.stx_btime : status.stx_ctime);
    return true;
}

// Kept entries give 1; dropped ones 0 (a link or special file put there since
// the folder was read) or 2 (the status call failed: see errno).
std::uint8_t StatEntry(int folderFd, DirectoryEntry& entry, int& error)
{
    struct statx status {};
    if (::statx(folderFd, entry.name.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxWanted, &status) != 0) {
        error = errno;
        return 2;
    }
    return FillFromStatus(status, entry) ? 1 : 0;
}

// Below this many files a folder's files are looked at on the calling thread:
// handing them out would cost more than it saves.
constexpr std::size_t kFilesWorthSharing = 32;

// Looks at the files of `entries` from `first` on whose type the folder entry
// did not settle (kept[i] false), and drops what is neither a folder nor a
// regular file, keeping the order.
void StatAndKeep(int folderFd, std::vector<DirectoryEntry>& entries, std::size_t first, std::vector<std::uint8_t>& kept,
                 std::size_t toStat, ClParallelRunner* helpers, std::vector<DirectoryFailure>* failures)
{
    std::vector<int> errors(failures ? kept.size() : 0);
    const auto statOne = [&](std::size_t i) {
        int error = 0;
        if (!kept[i])
            kept[i] = StatEntry(folderFd, entries[first + i], error);
        if (kept[i] == 2 && failures)
            errors[i] = error;
    };
    // Folders are settled already and files have kept[i] 0 until looked at, so
    // the status calls go to every item; each writes only its own entry.
    if (helpers && toStat >= kFilesWorthSharing)
        helpers->ForEach(kept.size(), statOne);
    else
        for (std::size_t i = 0; i < kept.size(); ++i)
            statOne(i);
    std::size_t out = first;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (kept[i] == 2 && failures)
            failures->push_back({entries[first + i].name, errors[i]});
        if (kept[i] != 1)
            continue;
        if (out != first + i)
            entries[out] = std::move(entries[first + i]);
        ++out;
    }
    entries.resize(out);
}

// "b" of "/a/b" and of "/a/b/"; "/" of "/".
std::string LastComponent(const std::string& path)
{
    const auto end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "/";
    const auto slash = path.rfind('/', end);
    const auto start = slash == std::string::npos ? 0 : slash + 1;
    return path.substr(start, end - start + 1);
}

} // namespace

std::uint64_t UnixTimeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds)
{
    const std::int64_t since1601 = seconds + kSecondsFrom1601To1970;
    if (since1601 < 0)
        return 0;
    return static_cast<std::uint64_t>(since1601) * 10'000'000u + nanoseconds / 100u;
}

std::optional<std::int64_t> FileTimeToUnixNanoseconds(std::uint64_t fileTime)
{
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kNanosecondsPerTick = 100;
    constexpr std::int64_t kLargestTicks = std::numeric_limits<std::int64_t>::max() / kNanosecondsPerTick;
    if (fileTime > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return std::nullopt;
    const std::int64_t ticksSince1970 = static_cast<std::int64_t>(fileTime) - kSecondsFrom1601To1970 * kTicksPerSecond;
    if (ticksSince1970 > kLargestTicks || ticksSince1970 < -kLargestTicks)
        return std::nullopt;
    return ticksSince1970 * kNanosecondsPerTick;
}

bool ReadDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries)
{
    int error = 0;
    const int fd = OpenFolder(folder, true, error);
    if (fd < 0)
        return false;
    const int listed = ReadDirectoryAt(fd, entries, nullptr, nullptr);
    ::close(fd);
    return listed == 0;
}

int OpenFolder(const std::string& path, bool followLink, int& error)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

int ReadDirectoryAt(int folderFd, std::vector<DirectoryEntry>& entries, ClParallelRunner* helpers,
                    std::vector<DirectoryFailure>* failures)
{
    // The listing gets a descriptor of its own: the caller's stays open and
    // stays at its place.
    const int fd = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    DirHandle dir(::fdopendir(fd));
    if (!dir) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    ::rewinddir(dir.get());
    // First the names and what their folder entries say: folders need nothing
    // more, links and special files are dropped, files and unknown types are
    // looked at afterwards, all in one go.
    const std::size_t first = entries.size();
    std::vector<std::uint8_t> kept;
    std::size_t toStat = 0;
    while (const dirent* raw = ::readdir(dir.get())) {
        const unsigned char type = raw->d_type;
        if (type != DT_DIR && type != DT_REG && type != DT_UNKNOWN)
            continue;
        DirectoryEntry& entry = entries.emplace_back();
        entry.name = raw->d_name;
        const bool isFolder = type == DT_DIR;
        if (isFolder)
            entry.kind = DirectoryEntryKind::Folder;
        else
            ++toStat;
        kept.push_back(isFolder ? 1 : 0);
    }
    StatAndKeep(fd, entries, first, kept, toStat, helpers, failures);
    return 0;
}

std::optional<FolderIdentity> GetOpenFolderIdentity(int folderFd)
{
    struct stat status {};
    if (::fstat(folderFd, &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::vector<FolderIdentity> GetFolderAncestry(const std::string& path)
{
    std::vector<FolderIdentity> ancestry;
    if (path.empty())
        return ancestry;
    // A path descriptor needs no read permission: a folder the user may pass
    // through but not list still has a place in the chain.
    int fd = ::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    while (fd >= 0) {
        const auto identity = GetOpenFolderIdentity(fd);
        // The root is its own parent.
        if (!identity || (!ancestry.empty() && ancestry.back() == *identity))
            break;
        ancestry.push_back(*identity);
        const int parent = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(fd);
        fd = parent;
    }
    if (fd >= 0)
        ::close(fd);
    return ancestry;
}

std::optional<DirectoryEntry> ReadEntry(const std::string& path)
{
    struct statx status {};
    if (path.empty() ||
        ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, kStatxWanted, &status) != 0)
        return std::nullopt;
    DirectoryEntry entry;
    if (!FillFromStatus(status, entry))
        return std::nullopt;
    entry.name = LastComponent(path);
    return entry;
}

std::optional<FolderIdentity> GetFolderIdentity(const std::string& path)
{
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode))
        return std::nullopt;
    return FolderIdentity{static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

bool IsExistingFolder(const std::string& path)
{
    return GetFolderIdentity(path).has_value();
}
