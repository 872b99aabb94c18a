#include "engine/FileFindEx.h"
#include "engine/FolderPrefetcher.h"
#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "engine/ScanEngine.h"
#include "engine/TextHelpers.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>

namespace {

// Trailing separators removed, one appended, then leading blanks removed: an
// empty entry becomes "/" and so covers every folder.
std::string NormaliseFolder(const std::string& folder)
{
    return TrimLeft(folder.empty() ? std::string("/") : WithTrailingSeparator(folder));
}

bool IsAnyOf(const std::vector<FolderIdentity>& folders, const std::set<FolderIdentity>& set)
{
    return std::any_of(folders.begin(), folders.end(), [&](const FolderIdentity& f) { return set.contains(f); });
}

} // namespace

std::set<FolderIdentity> ClScanEngine::GetExcludedIdentities() const
{
    // By identity, so that no spelling ("//", "./", "../", a link) of a
    // protected folder, or of a folder above it, lets the walk in.
    std::set<FolderIdentity> identities;
    for (const auto* list : {&m_protectedFolders, &m_excludeFolders}) {
        for (const auto& excluded : *list) {
            if (const auto identity = GetFolderIdentity(NormaliseFolder(excluded)))
                identities.insert(*identity);
        }
    }
    return identities;
}

void ClScanEngine::PrepareMaskPatterns()
{
    CFileFindEx finder;
    finder.ShareMaskPatterns(m_walkPatterns);
    finder.FindInEntries({}, {}, m_includePattern, m_excludePattern, false);
    m_walkPatterns = finder.GetMaskPatterns();
    // Every mask is parsed once for the whole scan, and the user hears once of
    // each one that does not parse, however many files it is tested against.
    std::set<std::string> told;
    for (const auto* patterns : {&m_walkPatterns->include, &m_walkPatterns->exclude}) {
        for (const auto& pattern : *patterns) {
            if (pattern.parseResult != kRegexOk && told.insert(pattern.text).second)
                ShowMessageBox(FormatRegexError(pattern), MB_OK);
        }
    }
}

void ClScanEngine::ScanFolder(std::string folder)
{
    // Empty when the folder cannot be looked at: then nothing excludes it.
    const std::vector<FolderIdentity> ancestry = GetFolderAncestry(folder);
    if (ancestry.empty() && SkipUnopenableFolder(folder))
        return;
    std::set<FolderIdentity> excluded = GetExcludedIdentities();
    if (IsAnyOf(ancestry, excluded) || !MarkFolderWalked(folder))
        return;
    ClFolderPrefetcher prefetcher(WithTrailingSeparator(folder), std::move(excluded), m_walkedFolders,
                                  [this] { (void)CheckPauseAndStop(); });
    WalkFolder(prefetcher, prefetcher.Root());
}

bool ClScanEngine::SkipUnopenableFolder(const std::string& folder)
{
    // Opened here as its reader would open it: a folder that is not there (a
    // list of many such folders, for one) is told at once and starts no readers.
    const std::string path = WithTrailingSeparator(folder);
    int error = 0;
    const ClFileDescriptor fd(OpenFolder(path, true, error));
    if (fd.IsOpen())
        return false;
    m_walkTrace.AddUnreadableFolder(path, error);
    return true;
}

bool ClScanEngine::WalkFolder(ClFolderPrefetcher& prefetcher, ClWalkFolder& folder)
{
    if (!TakeFolder(prefetcher, folder))
        return folder.state != ClWalkFolder::State::Listed;
    for (const auto& failure : folder.failures)
        m_walkTrace.AddSkippedPath(folder.path + failure.name, failure.error, false);
    prefetcher.Taken(folder);

    // A mask that does not parse was told once when the scan started; here it
    // just matches nothing.
    CFileFindEx finder;
    finder.ShareMaskPatterns(m_walkPatterns);
    const bool found =
        finder.FindInEntries(folder.path, std::move(folder.entries), m_includePattern, m_excludePattern, false);
    m_walkPatterns = finder.GetMaskPatterns();
    if (!found)
        return true;
    // Every file of the folder shares its folder's text.
    const auto folderText = std::make_shared<const std::string>(folder.path);
    // True while everything below has been walked and nothing is left pending.
    bool settled = true;
    std::size_t subfolder = 0;
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory()) {
            // Masks never drop a folder, so the subfolders come in entry order.
            const std::size_t index = subfolder++;
            if (WalkFolder(prefetcher, *folder.subfolders[index]))
                prefetcher.Discard(folder, index);
            else
                settled = false;
        } else {
            KeepFile(folderText, finder.GetEntry());
        }
        if (CheckPauseAndStop())
            return false;
    }
    return settled;
}

bool ClScanEngine::TakeFolder(ClFolderPrefetcher& prefetcher, ClWalkFolder& folder)
{
    using State = ClWalkFolder::State;
    for (;;) {
        prefetcher.WaitFor(folder);
        switch (folder.state) {
        case State::Listed:
            // The first folder was marked walked before it was read.
            if (!folder.parent || m_walkedFolders.insert(folder.identity).second)
                return true;
            prefetcher.Cancel(folder);
            return false;
        case State::Repeated:
            // Another spelling was read first; it is walked where the walk meets it first.
            if (m_walkedFolders.contains(folder.identity))
                return false;
            prefetcher.ReadAgain(folder);
            continue;
        case State::Unreadable:
            m_walkTrace.AddUnreadableFolder(folder.path, folder.error);
            return false;
        case State::TooLong:
            m_walkTrace.AddSkippedPath(folder.path, folder.error, true);
            return false;
        default:
            return false;
        }
    }
}

void ClScanEngine::KeepFile(const std::shared_ptr<const std::string>& folder, const DirectoryEntry& entry)
{
    const std::uint64_t size = entry.size;
    if ((m_minSizeOn && size < m_minSize) || (m_maxSizeOn && size > m_maxSize))
        return;
    // A path the system refuses could be neither read nor deleted later.
    if (folder->size() + entry.name.size() > kLongestPath) {
        m_walkTrace.AddSkippedPath(*folder + entry.name, ENAMETOOLONG, false);
        return;
    }
    ClFileInfo& record = *m_results.emplace_back(MakeWalkedFileRecord(folder, entry));
    ++m_statistics.m_filesWalked;
    m_statistics.m_bytesWalked += size;
    if (m_statistics.m_filesWalked % 10 == 0) {
        SendStatusText("Scanning : " + record.GetPath());
        SendStatistics();
    }
}

bool ClScanEngine::IsExcludedFolder(const std::string& folder) const
{
    // The folder and every folder above it, as the file system links them.
    return IsAnyOf(GetFolderAncestry(folder), GetExcludedIdentities());
}

bool ClScanEngine::IsFolderScanned(const std::string& folder)
{
    // By identity, so "..", link and bind-mount spellings of one folder count once.
    const auto identity = GetFolderIdentity(folder);
    return identity && m_walkedFolders.contains(*identity);
}

bool ClScanEngine::MarkFolderWalked(const std::string& folder)
{
    const auto identity = GetFolderIdentity(folder);
    // A folder that cannot be looked at is left to the readers, which find it unreadable.
    if (!identity)
        return true;
    return m_walkedFolders.insert(*identity).second;
}
