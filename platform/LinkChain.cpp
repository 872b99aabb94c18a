#include "platform/LinkChain.h"

#include "platform/FilePath.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMaxLinksFollowed = 40;

// The text a link holds: 0 or the errno.
int ReadLinkText(const std::string& link, std::string& text)
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (length < 0)
        return errno;
    if (static_cast<std::size_t>(length) == sizeof buffer)
        return ENAMETOOLONG;
    text.assign(buffer, static_cast<std::size_t>(length));
    return 0;
}

} // namespace

int FollowLinks(const std::string& path, std::string& end)
{
    end = path;
    for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
        struct stat status {};
        // Missing, unreachable, or no link: the chain ends here, and whoever
        // goes on to use the name meets what stands there.
        if (::lstat(end.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return 0;
        std::string target;
        if (const int error = ReadLinkText(end, target); error != 0)
            return error;
        end = !target.empty() && target.front() == '/' ? target : FolderPart(end) + target;
    }
    return ELOOP;
}
