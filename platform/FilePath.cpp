/*
 * Cuts paths at their last "/" with plain string searches, and builds on that a stat-based kind
 * check and a folder maker. CreateFolderWithParents climbs to the first existing ancestor by
 * recursion, creates each missing folder on the way back down, and checks the kind again after a
 * failed mkdir.
 */
#include "platform/FilePath.h"

#include <cerrno>
#include <sys/stat.h>

std::string FolderPart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NamePart(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FolderToOpen(const std::string& path)
{
    const std::string folder = FolderPart(path);
    return folder.empty() ? std::string(".") : folder;
}

std::string WithTrailingSeparator(const std::string& folder)
{
    if (folder.empty())
        return folder;
    // Every closing "/" is dropped and exactly one added: "/a//" gives "/a/", and a text of only
    // "/"s gives "/".
    const auto last = folder.find_last_not_of('/');
    if (last == std::string::npos)
        return "/";
    return folder.substr(0, last + 1) + "/";
}

namespace {

// The path without its closing "/"s; "/" stays "/". "file/" would fail with
// ENOTDIR, which would make a file standing in the way look like nothing.
std::string WithoutTrailingSeparator(const std::string& path)
{
    // npos means the text is all "/"s or empty: "///" keeps its first byte, "/", and "" stays ""
    // because substr(0, 1) of an empty text is empty.
    const auto last = path.find_last_not_of('/');
    return last == std::string::npos ? path.substr(0, 1) : path.substr(0, last + 1);
}

} // namespace

PathKind KindOfPath(const std::string& path)
{
    struct stat info {};
    if (path.empty() || ::stat(WithoutTrailingSeparator(path).c_str(), &info) != 0)
        return PathKind::missing;
    return S_ISDIR(info.st_mode) ? PathKind::folder : PathKind::other;
}

bool PathExists(const std::string& path)
{
    return KindOfPath(path) != PathKind::missing;
}

int CreateFolderWithParents(const std::string& folder, mode_t mode)
{
    const std::string plain = WithoutTrailingSeparator(folder);
    if (plain.empty())
        return ENOENT;
    switch (KindOfPath(plain)) {
    case PathKind::folder:
        return 0;
    case PathKind::other:
        return ENOTDIR;
    case PathKind::missing:
        break;
    }
    // FolderPart keeps the closing "/", which the recursive call strips again: "/a/b" asks for
    // "/a/", which becomes "/a"; its parent "/" has size 1 and ends the climb, as does the empty
    // parent of a bare name.
    const std::string parent = FolderPart(plain);
    if (parent.size() > 1)
        if (const int error = CreateFolderWithParents(parent, mode))
            return error;
    if (::mkdir(plain.c_str(), mode) == 0)
        return 0;
    // Made by someone else meanwhile counts; a file of that name does not.
    const int error = errno;
    if (error != EEXIST)
        return error;
    return KindOfPath(plain) == PathKind::folder ? 0 : ENOTDIR;
}
