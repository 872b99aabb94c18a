#include "app/FileOperations.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/FileMover.h"
#include "platform/FolderEntry.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>

namespace {

ClFileIdentity ScannedIdentity(const ClFileOperationSource& source)
{
    return {source.device, source.inode, source.size, source.lastWritten};
}

// Gone when removed now, or when its name is gone already; a file that is
// there but not as scanned, or a folder on the way that is now a link, stays.
bool DeleteOne(const ClFileOperationSource& source, bool permanently, ClTrash& trash)
{
    const ClFolderEntry entry(source.path);
    const int state = entry.Check(ScannedIdentity(source));
    if (state != 0)
        return state == ENOENT;
    return (permanently ? entry.Unlink(ScannedIdentity(source)) : trash.Put(entry, source.path)) == 0;
}

bool MoveOne(const ClFileOperationSource& source, const std::string& target)
{
    const ClFolderEntry entry(source.path);
    const int state = entry.Check(ScannedIdentity(source));
    if (state != 0)
        return state == ENOENT;
    return MoveFileNoReplace(entry, ScannedIdentity(source), target) == 0;
}

std::string FormatCounts(const char* verb, std::size_t collected, std::size_t done, std::size_t notDone)
{
    return FormatText("Files to be %s: %zu\nFiles successfully %s: %zu\nFiles not %s: %zu", verb, collected, verb, done,
                      verb, notDone);
}

} // namespace

ClFileOperationSource MakeSource(const ClFileInfo& record)
{
    return {record.GetPath(), record.m_size, record.m_lastWritten, record.m_device, record.m_inode};
}

void ClFileOperationPaths::AddSource(const ClFileInfo& record)
{
    m_sources.push_back(MakeSource(record));
}

bool IsStillAsScanned(const ClFileOperationSource& source)
{
    return ClFolderEntry(source.path).Check(ScannedIdentity(source)) == 0;
}

std::vector<bool> DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently)
{
    ClTrash trash;
    std::vector<bool> gone;
    for (const ClFileOperationSource& source : paths.m_sources)
        gone.push_back(DeleteOne(source, permanently, trash));
    return gone;
}

std::vector<bool> MoveFilesWithShell(const ClFileOperationPaths& paths)
{
    const std::size_t count = std::min(paths.m_sources.size(), paths.m_targets.size());
    std::vector<bool> gone;
    for (std::size_t i = 0; i < count; ++i)
        gone.push_back(MoveOne(paths.m_sources[i], paths.m_targets[i]));
    gone.resize(paths.m_sources.size(), false);
    return gone;
}

std::string MakeMoveTarget(const std::string& destinationRoot, const std::string& sourcePath)
{
    // Cut without trimming: names are moved byte for byte, blanks included.
    const std::string folder = FolderPart(sourcePath);
    const std::string name = NamePart(sourcePath);
    const auto firstInFolder = folder.find_first_not_of('/');
    const std::string relativeFolder =
        firstInFolder == std::string::npos ? std::string() : folder.substr(firstInFolder);
    const std::string targetFolder = WithTrailingSeparator(destinationRoot) + relativeFolder;
    CreateDirectoryTree(targetFolder);
    return targetFolder + name;
}

std::string FormatDeleteCounts(std::size_t collected, std::size_t deleted, std::size_t notDeleted)
{
    return FormatCounts("deleted", collected, deleted, notDeleted);
}

std::string FormatMoveCounts(std::size_t collected, std::size_t moved, std::size_t notMoved)
{
    return FormatCounts("moved", collected, moved, notMoved);
}
