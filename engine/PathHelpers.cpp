#include "engine/PathHelpers.h"

#include "engine/TextHelpers.h"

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
    const std::string normal = WithTrailingSeparator(folder);
    if (normal.empty() || KindOfPath(normal) != PathKind::missing)
        return false;
    return CreateFolderWithParents(normal) == 0;
}
