/*
 * Reports an open file's length, with 0 when it is unknown.
 */
#include "engine/FileSize.h"

#include "platform/FileStatus.h"

bool GetFileSize64(int fd, std::uint64_t& size)
{
    const auto length = SizeOfOpenFile(fd);
    size = length.value_or(0);
    return length.has_value();
}
