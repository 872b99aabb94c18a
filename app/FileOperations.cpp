#include "app/FileOperations.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/DirectoryReader.h"
#include "platform/FileMover.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user checked the file as the scan saw it: anything else at that path now
// (another size, another write, a link or a folder) is not what they chose.
// The entry is read exactly as the scan read it.
bool IsAsScanned(const ClFileOperationSource& source)
{
    const std::optional<DirectoryEntry> entry = ReadEntry(source.path);
    return entry && !entry->IsFolder() && entry->size == source.size && entry->lastWritten == source.lastWritten;
}

void DeleteOne(const std::string& path, bool permanently)
{
    // The outcome is judged afterwards by which files are gone.
    if (permanently)
        ::unlink(path.c_str());
    else
        MoveToTrash(path);
}

std::string FormatCounts(const char* verb, std::size_t collected, std::size_t done, std::size_t notDone)
{
    return FormatText("Files to be %s: %zu\nFiles successfully %s: %zu\nFiles not %s: %zu",
                      verb, collected, verb, done, verb, notDone);
}

} // namespace

void ClFileOperationPaths::AddSource(const ClFileInfo& record)
{
    m_sources.push_back({record.GetPath(), record.m_size, record.m_lastWritten});
}

void DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently)
{
    for (const ClFileOperationSource& source : paths.m_sources)
        if (IsAsScanned(source))
            DeleteOne(source.path, permanently);
}

void MoveFilesWithShell(const ClFileOperationPaths& paths)
{
    const std::size_t count = std::min(paths.m_sources.size(), paths.m_targets.size());
    for (std::size_t i = 0; i < count; ++i)
        if (IsAsScanned(paths.m_sources[i]))
            MoveFileNoReplace(paths.m_sources[i].path, paths.m_targets[i]);
}

std::string MakeMoveTarget(const std::string& destinationRoot, const std::string& sourcePath)
{
    // Split on the last "/" by hand: names are moved byte for byte, blanks included.
    const auto slash = sourcePath.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : sourcePath.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? sourcePath : sourcePath.substr(slash + 1);
    const auto firstInFolder = folder.find_first_not_of('/');
    const std::string relativeFolder = firstInFolder == std::string::npos ? std::string() : folder.substr(firstInFolder);
    const std::string targetFolder = WithTrailingSeparator(destinationRoot) + relativeFolder;
    CreateDirectoryTree(targetFolder);
    return targetFolder + name;
}

bool IsFileGone(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
}

std::string FormatDeleteCounts(std::size_t collected, std::size_t deleted, std::size_t notDeleted)
{
    return FormatCounts("deleted", collected, deleted, notDeleted);
}

std::string FormatMoveCounts(std::size_t collected, std::size_t moved, std::size_t notMoved)
{
    return FormatCounts("moved", collected, moved, notMoved);
}
