/*
 * Hidden names are built from the folder of path, the process id and a random number, and up to
 * 100 of them are tried. Only a name clash (EEXIST) moves on to the next.
 */
#include "platform/TemporaryFile.h"

#include "platform/FilePath.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <unistd.h>

int CreateTemporaryBeside(const std::string& path, std::string& temporary)
{
    const std::string folder = FolderPart(path);
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = folder + ".kelvaron-save-" + std::to_string(::getpid()) + "-" + std::to_string(random());
        const int fd =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
