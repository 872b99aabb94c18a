#include "engine/FileSize.h"

#include <sys/stat.h>

bool GetFileSize64(int fd, std::uint64_t& size)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0 || info.st_size < 0) {
        size = 0;
        return false;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return true;
}
