#include "engine/PathHelpers.h"

#include "engine/TextHelpers.h"

#include <cerrno>
#include <sys/stat.h>

std::string GetFileNameFromPath(const std::string& path)
{
    const std::string trimmed = Trim(path);
    const auto slash = trimmed.rfind('/');
    if (slash == std::string::npos)
        return trimmed;
    return Trim(Trim(trimmed.substr(slash + 1), "/"));
}

std::string GetFileFolderPrefix(const std::string& path)
{
    const std::string trimmed = Trim(path);
    const auto slash = trimmed.rfind('/');
    return slash == std::string::npos ? trimmed : trimmed.substr(0, slash + 1);
}

namespace {

bool IsDirectory(const std::string& path, bool& exists)
{
    // Looked at without its closing "/": "file/" fails with ENOTDIR, which would
    // make a file standing in the way look like nothing at all.
    const auto last = path.find_last_not_of('/');
    const std::string plain = last == std::string::npos ? path.substr(0, 1) : path.substr(0, last + 1);
    struct stat info {};
    exists = ::stat(plain.c_str(), &info) == 0;
    return exists && S_ISDIR(info.st_mode);
}

bool CreateTree(const std::string& folder)
{
    // `folder` has no trailing text after its last separator here.
    bool exists = false;
    const bool isDirectory = IsDirectory(folder, exists);
    if (exists)
        return isDirectory;
    const std::string withoutSlash = folder.size() > 1 && folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
    const auto parentEnd = withoutSlash.rfind('/');
    if (parentEnd != std::string::npos && parentEnd > 0) {
        if (!CreateTree(withoutSlash.substr(0, parentEnd + 1)))
            return false;
    }
    if (::mkdir(folder.c_str(), 0777) == 0)
        return true;
    // Made by someone else meanwhile counts; a file of that name does not.
    bool madeMeanwhile = false;
    return errno == EEXIST && IsDirectory(folder, madeMeanwhile);
}

} // namespace

bool CreateDirectoryTree(const std::string& path)
{
    const auto slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? path : path.substr(0, slash + 1);
    if (folder.empty())
        return false;
    return CreateTree(folder);
}

bool CreateFolderPath(const std::string& folder)
{
    const std::string normal = WithTrailingSeparator(folder);
    if (normal.empty())
        return false;
    bool exists = false;
    IsDirectory(normal, exists);
    if (exists)
        return false;
    return CreateTree(normal);
}

std::string WithTrailingSeparator(const std::string& folder)
{
    if (folder.empty())
        return folder;
    const auto last = folder.find_last_not_of('/');
    if (last == std::string::npos)
        return "/";
    return folder.substr(0, last + 1) + "/";
}
