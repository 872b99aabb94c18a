#include "app/FileOperations.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/FileMover.h"
#include "platform/FilePath.h"
#include "platform/FolderEntry.h"
#include "platform/Process.h"
#include "platform/Trash.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

namespace {

// So many files that stayed, or were gone already, are named after the counts;
// the rest are counted.
constexpr std::size_t kFilesNamed = 10;

ClFileIdentity ScannedIdentity(const ClFileOperationSource& source)
{
    return {source.device, source.inode, source.size, source.lastWritten, source.statusChanged};
}

bool DiffersAtMostInStatusChange(ClFileIdentity a, const ClFileIdentity& b)
{
    a.statusChanged = b.statusChanged;
    return a == b;
}

using ClFileKey = std::pair<std::uint64_t, std::uint64_t>;

ClFileKey KeyOf(const ClFileOperationSource& source)
{
    return {source.device, source.inode};
}

// The files that more than one source names: hard links, or a file mounted
// onto another name.
std::set<ClFileKey> FilesNamedMoreThanOnce(const std::vector<ClFileOperationSource>& sources)
{
    std::vector<ClFileKey> keys;
    keys.reserve(sources.size());
    for (const ClFileOperationSource& source : sources)
        if (source.inode != 0)
            keys.push_back(KeyOf(source));
    std::sort(keys.begin(), keys.end());
    std::set<ClFileKey> named;
    for (std::size_t i = 1; i < keys.size(); ++i)
        if (keys[i] == keys[i - 1])
            named.insert(keys[i]);
    return named;
}

// What each source must still be when its turn comes. Our own unlink, trash
// or move of one name of a file changes that file's last status change; the
// later names of the same file then expect the file as our operation left it,
// so that they do not look changed since the scan.
class ClExpectedFiles {
public:
    explicit ClExpectedFiles(const std::vector<ClFileOperationSource>& sources)
    {
        for (const ClFileKey& key : FilesNamedMoreThanOnce(sources))
            m_carried.emplace(key, std::nullopt);
    }

    ClFileIdentity Of(const ClFileOperationSource& source) const
    {
        const ClFileIdentity scanned = ScannedIdentity(source);
        const auto carried = m_carried.find(KeyOf(source));
        if (carried != m_carried.end() && carried->second && carried->second->scanned == scanned)
            return carried->second->now;
        return scanned;
    }

    // True when a later source may name the same file.
    bool IsNamedAgain(const ClFileOperationSource& source) const { return m_carried.contains(KeyOf(source)); }

    // Our operation on `source`, found as `before`, succeeded; `held` holds the
    // file. Only its last status change may differ now: any other change is
    // someone else's, and the later names then look changed, as they are.
    void Acted(const ClFileOperationSource& source, const ClFileIdentity& before, int held)
    {
        ClFileIdentity now;
        if (IdentityOfOpen(held, now) != 0 || !DiffersAtMostInStatusChange(before, now))
            return;
        m_carried[KeyOf(source)] = Carried{ScannedIdentity(source), now};
    }

private:
    struct Carried {
        ClFileIdentity scanned;
        ClFileIdentity now;
    };
    std::map<ClFileKey, std::optional<Carried>> m_carried;
};

// Runs `act` on the source's entry once the entry is found still naming the
// file expected: act's answer (0 when done now), kAlreadyGone when nothing
// has the name any more, or why the file stays (not as expected, a folder on
// the way that is now a link, a failure).
template <typename Act>
int ActOn(const ClFileOperationSource& source, ClExpectedFiles& expected, Act act)
{
    const ClFolderEntry entry(source.PlaceOnDisk());
    const ClFileIdentity identity = expected.Of(source);
    if (const int state = entry.Check(identity); state != 0)
        return state == ENOENT ? kAlreadyGone : state;
    const ClFileDescriptor held = expected.IsNamedAgain(source) ? entry.Hold() : ClFileDescriptor(-1);
    const int result = act(entry, identity);
    if (result == 0 && held.IsOpen())
        expected.Acted(source, identity, held.Get());
    return result;
}

// The target's folder, made with its parents when missing: 0 or why it could
// not be made.
int MakeTargetFolder(const std::string& target)
{
    const std::string folder = FolderPart(target);
    return folder.empty() ? 0 : CreateFolderWithParents(folder);
}

std::vector<bool> GoneFrom(const std::vector<int>& what, std::vector<int>* whatBecame)
{
    std::vector<bool> gone;
    gone.reserve(what.size());
    for (const int one : what)
        gone.push_back(IsFileGone(one));
    if (whatBecame)
        *whatBecame = what;
    return gone;
}

std::string FormatCounts(const char* verb, std::size_t collected, std::size_t done, std::size_t notDone)
{
    return FormatText("Files to be %s: %zu\nFiles successfully %s: %zu\nFiles not %s: %zu", verb, collected, verb, done,
                      verb, notDone);
}

// A blank line, then the first few files, each with what became of it
// (ReasonFileStayed) indented on the line below, and how many more there are;
// empty for no file.
std::string FormatFileNotes(const std::vector<ClFileStayed>& files)
{
    if (files.empty())
        return std::string();
    std::string text = "\n";
    for (std::size_t i = 0; i < files.size() && i < kFilesNamed; ++i)
        text += "\n" + files[i].first + "\n    " + ReasonFileStayed(files[i].second);
    if (files.size() > kFilesNamed)
        text += FormatText("\n... and %zu more", files.size() - kFilesNamed);
    return text;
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

std::vector<bool> DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently,
                                       std::vector<int>* whatBecame)
{
    ClTrash trash;
    ClExpectedFiles expected(paths.m_sources);
    std::vector<int> what;
    what.reserve(paths.m_sources.size());
    for (const ClFileOperationSource& source : paths.m_sources) {
        what.push_back(ActOn(source, expected, [&](const ClFolderEntry& entry, const ClFileIdentity& identity) {
            if (permanently)
                return entry.Unlink(identity);
            const int error = trash.Put(entry, source.PlaceOnDisk());
            return error == 0 ? 0 : kNotIntoTrash + error;
        }));
    }
    return GoneFrom(what, whatBecame);
}

std::vector<bool> MoveFilesWithShell(const ClFileOperationPaths& paths, std::vector<int>* whatBecame)
{
    const std::size_t count = std::min(paths.m_sources.size(), paths.m_targets.size());
    ClExpectedFiles expected(paths.m_sources);
    std::vector<int> what;
    what.reserve(paths.m_sources.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& target = paths.m_targets[i];
        what.push_back(
            ActOn(paths.m_sources[i], expected, [&target](const ClFolderEntry& entry, const ClFileIdentity& identity) {
                // The target's folder was made with the target; made again
                // here, its failure is told with its own reason.
                if (const int error = MakeTargetFolder(target))
                    return error;
                return MoveFileNoReplace(entry, identity, target);
            }));
    }
    what.resize(paths.m_sources.size(), ENOENT);
    return GoneFrom(what, whatBecame);
}

std::string ReasonFileStayed(int why)
{
    if (why >= kNotIntoTrash)
        return "the trash did not take it: " + SystemErrorText(why - kNotIntoTrash);
    switch (why) {
    case kOtherCopiesGone:
        return "kept: the copies left unchecked are no longer there or changed since the scan";
    case kOnlyOtherNamesKept:
        return "kept: the only copies left unchecked are other names of this same file";
    case kAlreadyGone:
        return "already gone before the operation";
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
    return FormatFileNotes(stayed);
}

std::string FormatFilesAlreadyGone(const std::vector<std::string>& paths)
{
    std::vector<ClFileStayed> gone;
    gone.reserve(paths.size());
    for (const std::string& path : paths)
        gone.emplace_back(path, kAlreadyGone);
    return FormatFileNotes(gone);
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

ClRecycleQuestion MakeRecycleQuestion(const std::vector<const ClFileInfo*>& chosen,
                                      const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    const std::size_t files = chosen.size();
    const std::size_t groupsLosingEveryCopy = CountGroupsLosingEveryCopy(chosen, results);
    ClRecycleQuestion question;
    question.text =
        files == 1 ? std::string("Move 1 file to the trash?") : FormatText("Move %zu files to the trash?", files);
    if (groupsLosingEveryCopy > 0)
        question.text += "\n\n" + FormatGroupsLosingEveryCopy(groupsLosingEveryCopy);
    question.noByDefault = groupsLosingEveryCopy > 0;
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
