#include "platform/FolderLock.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>

namespace {

constexpr auto kRetryPause = std::chrono::milliseconds(20);

bool TryLock(int fd)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

} // namespace

ClFolderLock::ClFolderLock(const std::string& folder, int waitMs)
    // O_DIRECTORY refuses anything but a folder before it is opened, so no
    // pipe or device is ever opened here.
    : m_folder(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK))
{
    if (!m_folder.IsOpen())
        return;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        m_held = TryLock(m_folder.Get());
        if (m_held || errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline)
            return;
        std::this_thread::sleep_for(kRetryPause);
    }
}
