#include "app/FileOperations.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/FileMover.h"
#include "platform/FolderEntry.h"
#include "platform/Process.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>
#include <unordered_map>

namespace {

// So many files that stayed are named after the counts; the rest are counted.
constexpr std::size_t kFilesStayedNamed = 10;

ClFileIdentity ScannedIdentity(const ClFileOperationSource& source)
{
    return {source.device, source.inode, source.size, source.lastWritten, source.statusChanged};
}

// 0 when gone: removed now, or its name is gone already. Otherwise why it
// stays: not as scanned, a folder on the way that is now a link, a failure.
int DeleteOne(const ClFileOperationSource& source, bool permanently, ClTrash& trash)
{
    const ClFolderEntry entry(source.PlaceOnDisk());
    const int state = entry.Check(ScannedIdentity(source));
    if (state != 0)
        return state == ENOENT ? 0 : state;
    if (permanently)
        return entry.Unlink(ScannedIdentity(source));
    const int error = trash.Put(entry, source.PlaceOnDisk());
    return error == 0 ? 0 : kNotIntoTrash + error;
}

int MoveOne(const ClFileOperationSource& source, const std::string& target)
{
    const ClFolderEntry entry(source.PlaceOnDisk());
    const int state = entry.Check(ScannedIdentity(source));
    if (state != 0)
        return state == ENOENT ? 0 : state;
    return MoveFileNoReplace(entry, ScannedIdentity(source), target);
}

std::vector<bool> GoneFrom(const std::vector<int>& why, std::vector<int>* whyStayed)
{
    std::vector<bool> gone;
    gone.reserve(why.size());
    for (const int one : why)
        gone.push_back(one == 0);
    if (whyStayed)
        *whyStayed = why;
    return gone;
}

std::string FormatCounts(const char* verb, std::size_t collected, std::size_t done, std::size_t notDone)
{
    return FormatText("Files to be %s: %zu\nFiles successfully %s: %zu\nFiles not %s: %zu", verb, collected, verb, done,
                      verb, notDone);
}

} // namespace

ClFileOperationSource MakeSource(const ClFileInfo& record, const ClResolvedFolders* folders)
{
    ClFileOperationSource source{record.GetPath(), record.m_size,          record.m_lastWritten, record.m_device,
                                 record.m_inode,   record.m_statusChanged, std::string()};
    if (folders) {
        std::string reachedAt = folders->Resolve(source.path);
        if (reachedAt != source.path)
            source.reachedAt = std::move(reachedAt);
    }
    return source;
}

void ClFileOperationPaths::AddSource(const ClFileInfo& record, const ClResolvedFolders* folders)
{
    m_sources.push_back(MakeSource(record, folders));
}

bool IsStillAsScanned(const ClFileOperationSource& source)
{
    return ClFolderEntry(source.PlaceOnDisk()).Check(ScannedIdentity(source)) == 0;
}

std::vector<bool> DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently, std::vector<int>* whyStayed)
{
    ClTrash trash;
    std::vector<int> why;
    why.reserve(paths.m_sources.size());
    for (const ClFileOperationSource& source : paths.m_sources)
        why.push_back(DeleteOne(source, permanently, trash));
    return GoneFrom(why, whyStayed);
}

std::vector<bool> MoveFilesWithShell(const ClFileOperationPaths& paths, std::vector<int>* whyStayed)
{
    const std::size_t count = std::min(paths.m_sources.size(), paths.m_targets.size());
    std::vector<int> why;
    why.reserve(paths.m_sources.size());
    for (std::size_t i = 0; i < count; ++i)
        why.push_back(MoveOne(paths.m_sources[i], paths.m_targets[i]));
    why.resize(paths.m_sources.size(), ENOENT);
    return GoneFrom(why, whyStayed);
}

std::string ReasonFileStayed(int why)
{
    if (why >= kNotIntoTrash)
        return "the trash did not take it: " + SystemErrorText(why - kNotIntoTrash);
    switch (why) {
    case kOtherCopiesGone:
        return "kept: the copies left unchecked are no longer there or changed since the scan";
    case ESTALE:
        return "changed since the scan";
    case ELOOP:
        return "a folder on its path is now a link";
    case EEXIST:
        return "a file of that name is already at the target";
    default:
        return SystemErrorText(why);
    }
}

std::string FormatFilesThatStayed(const std::vector<ClFileStayed>& stayed)
{
    if (stayed.empty())
        return std::string();
    std::string text = "\n";
    for (std::size_t i = 0; i < stayed.size() && i < kFilesStayedNamed; ++i)
        text += "\n" + stayed[i].first + "\n    " + ReasonFileStayed(stayed[i].second);
    if (stayed.size() > kFilesStayedNamed)
        text += FormatText("\n... and %zu more", stayed.size() - kFilesStayedNamed);
    return text;
}

std::size_t CountGroupsLosingEveryCopy(const std::vector<const ClFileInfo*>& chosen,
                                       const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    // Per group: listed copies less chosen ones; a group that ends at 0 loses
    // all. Group 0 holds files of no group.
    std::unordered_map<std::int32_t, std::size_t> notChosen;
    for (const ClFileInfo* record : chosen)
        if (record->m_group != 0)
            notChosen[record->m_group] = 0;
    for (const auto& record : results) {
        if (const auto group = notChosen.find(record->m_group); group != notChosen.end())
            ++group->second;
    }
    for (const ClFileInfo* record : chosen)
        if (record->m_group != 0)
            --notChosen[record->m_group];
    return static_cast<std::size_t>(
        std::count_if(notChosen.begin(), notChosen.end(), [](const auto& group) { return group.second == 0; }));
}

std::string FormatGroupsLosingEveryCopy(std::size_t groups)
{
    if (groups == 0)
        return std::string();
    return groups == 1 ? std::string("1 group would lose every copy.")
                       : FormatText("%zu groups would lose every copy.", groups);
}

std::string FormatRecycleQuestion(std::size_t files, std::size_t groupsLosingEveryCopy)
{
    std::string question =
        files == 1 ? std::string("Move 1 file to the trash?") : FormatText("Move %zu files to the trash?", files);
    if (groupsLosingEveryCopy > 0)
        question += "\n\n" + FormatGroupsLosingEveryCopy(groupsLosingEveryCopy);
    return question;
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
