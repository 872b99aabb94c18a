/*
 * Turns fstat of an open descriptor into a size and write-time stamp, refusing anything that is
 * not a regular file and any negative size.
 */
#include "platform/FileStamp.h"

#include "platform/DirectoryReader.h"

#include <sys/stat.h>

std::optional<ClFileStamp> GetFileStamp(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0)
        return std::nullopt;
    return ClFileStamp{static_cast<std::uint64_t>(status.st_size),
                       UnixTimeToFileTime(status.st_mtim.tv_sec, static_cast<std::uint32_t>(status.st_mtim.tv_nsec))};
}
