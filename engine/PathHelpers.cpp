/*
 * Thin wrappers over the platform path module: they trim and cut paths, and hand folder creation
 * to CreateFolderWithParents, turning its errno result into the booleans and error codes the
 * header promises.
 */
#include "engine/PathHelpers.h"

#include "engine/TextHelpers.h"

#include <cerrno>

std::string GetFileNameFromPath(const std::string& path)
{
    return Trim(NamePart(Trim(path)));
}

std::string GetFileFolderPrefix(const std::string& path)
{
    const std::string trimmed = Trim(path);
    const std::string folder = FolderPart(trimmed);
    return folder.empty() ? trimmed : folder;
}

bool CreateDirectoryTree(const std::string& path)
{
    const std::string folder = FolderPart(path);
    const std::string target = folder.empty() ? path : folder;
    return !target.empty() && CreateFolderWithParents(target) == 0;
}

bool CreateFolderPath(const std::string& folder)
{
    int ignored = 0;
    return CreateFolderPath(folder, ignored);
}

bool CreateFolderPath(const std::string& folder, int& error)
{
    const std::string normal = WithTrailingSeparator(folder);
    // An empty folder gives ENOENT without touching the file system.
    if (normal.empty()) {
        error = ENOENT;
        return false;
    }
    // Checked before creating, since afterwards a folder that already stood and one just made look
    // the same, and only the latter returns true.
    const bool wasMissing = KindOfPath(normal) == PathKind::missing;
    error = CreateFolderWithParents(normal);
    return wasMissing && error == 0;
}
