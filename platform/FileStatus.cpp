/*
 * Reads file facts through fstat or statx and converts them into sizes, 1601-based times,
 * permission text and owner names. ReadFileStatus looks at the path itself, so a link reports its
 * own size and mode. Owner and group are resolved through the reentrant passwd and group lookups.
 */
#include "platform/FileStatus.h"

#include "platform/DirectoryReader.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <vector>

namespace {

std::uint64_t ToFileTime(const struct statx_timestamp& t)
{
    return UnixTimeToFileTime(t.tv_sec, t.tv_nsec);
}

std::string UserName(unsigned uid)
{
    // A failed lookup, a buffer too small for the entry, or a uid with no entry all fall back to
    // the number as text.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->pw_name;
    return std::to_string(uid);
}

std::string GroupName(unsigned gid)
{
    std::vector<char> buffer(16384);
    group entry{};
    group* found = nullptr;
    if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        return found->gr_name;
    return std::to_string(gid);
}

} // namespace

std::optional<std::uint64_t> SizeOfOpenFile(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

std::optional<ClFileStatus> ReadFileStatus(const std::string& path)
{
    struct statx info {};
    const unsigned mask = STATX_BASIC_STATS | STATX_BTIME;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, mask, &info) != 0)
        return std::nullopt;
    ClFileStatus status;
    status.size = info.stx_size;
    status.lastWritten = ToFileTime(info.stx_mtime);
    status.lastAccessed = ToFileTime(info.stx_atime);
    // Some file systems claim a birth time and give zero: the change time then.
    const bool born = (info.stx_mask & STATX_BTIME) && (info.stx_btime.tv_sec != 0 || info.stx_btime.tv_nsec != 0);
    status.created = ToFileTime(born ? info.stx_btime : info.stx_ctime);
    status.mode = info.stx_mode & 07777;
    status.owner = UserName(info.stx_uid);
    status.group = GroupName(info.stx_gid);
    status.isRegularFile = S_ISREG(info.stx_mode);
    return status;
}

std::string FormatPermissions(unsigned mode)
{
    std::string text = "---------";
    const char letters[] = "rwx";
    for (int bit = 0; bit < 9; ++bit) {
        // Bit 0 tests 0400 (owner read) and each step halves the mask down to 0001, so the letters
        // cycle r, w, x: bit 4 tests 020 and writes 'w' at place 4.
        if (mode & (0400u >> bit))
            text[std::size_t(bit)] = letters[bit % 3];
    }
    // A set-id or sticky bit shows lower-case where the execute letter is already set and
    // upper-case otherwise: 04755 gives "rwsr-xr-x", and 04644 gives "rwSr--r--".
    const auto special = [&](std::size_t place, unsigned flag, char set, char setWithoutRun) {
        if (mode & flag)
            text[place] = text[place] == 'x' ? set : setWithoutRun;
    };
    special(2, S_ISUID, 's', 'S');
    special(5, S_ISGID, 's', 'S');
    special(8, S_ISVTX, 't', 'T');
    return text;
}
