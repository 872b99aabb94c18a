#include "engine/FileFindEx.h"
#include "engine/PathHelpers.h"
#include "engine/ScanEngine.h"
#include "engine/TextHelpers.h"

namespace {

// Trailing separators removed, one appended, then leading blanks removed: an
// empty entry becomes "/" and so covers every folder.
std::string NormaliseFolder(const std::string& folder)
{
    return TrimLeft(folder.empty() ? std::string("/") : WithTrailingSeparator(folder));
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

void ClScanEngine::ScanFolder(std::string folder)
{
    if (IsExcludedFolder(folder) || !MarkFolderWalked(folder))
        return;
    // The helpers start with the walk of an include folder and end with it.
    const bool outermost = m_walkDepth == 0;
    if (outermost)
        m_statHelpers = std::make_unique<ClParallelRunner>(ClParallelRunner::SuitableHelperCount());
    ++m_walkDepth;
    WalkFolder(folder);
    --m_walkDepth;
    if (outermost)
        m_statHelpers.reset();
}

void ClScanEngine::WalkFolder(const std::string& folder)
{
    CFileFindEx finder;
    finder.SetStatHelpers(m_statHelpers.get());
    finder.ShareMaskPatterns(m_walkPatterns);
    finder.SetMessageBoxHandler([this](const std::string& text, unsigned type) { return ShowMessageBox(text, type); });
    const bool found = finder.FindFile(WithTrailingSeparator(folder), m_includePattern, m_excludePattern, false);
    m_walkPatterns = finder.GetMaskPatterns();
    if (!found)
        return;
    // The finder has read the folder and closed it: a deep tree holds no open
    // folder per level.
    bool more = true;
    while (more) {
        more = finder.FindNextFile();
        if (finder.IsDots())
            continue;
        if (finder.IsDirectory())
            ScanFolder(finder.GetFilePath());
        else
            KeepFile(finder);
        if (CheckPauseAndStop())
            break;
    }
}

void ClScanEngine::KeepFile(const CFileFindEx& finder)
{
    const std::uint64_t size = finder.GetLength();
    if ((m_minSizeOn && size < m_minSize) || (m_maxSizeOn && size > m_maxSize))
        return;
    auto info = std::make_unique<ClFileInfo>();
    const std::string path = finder.GetFilePath();
    info->SetPath(path);
    info->m_size = size;
    info->m_created = finder.GetCreationTime();
    info->m_lastWritten = finder.GetLastWriteTime();
    info->m_device = finder.GetDevice();
    info->m_inode = finder.GetInode();
    m_results.push_back(std::move(info));
    ++m_statistics.m_filesWalked;
    m_statistics.m_bytesWalked += size;
    if (m_statistics.m_filesWalked % 10 == 0) {
        SendStatusText("Scanning : " + path);
        SendStatistics();
    }
}

bool ClScanEngine::IsExcludedFolder(const std::string& folder) const
{
    // A prefix test: "/data/tmp/" covers "/data/tmp/x/" but neither "/data/tmpx/"
    // nor "/home/me/data/tmp/".
    const std::string normal = NormaliseFolder(folder);
    for (const auto* list : {&m_protectedFolders, &m_excludeFolders}) {
        for (const auto& excluded : *list) {
            if (StartsWith(normal, NormaliseFolder(excluded)))
                return true;
        }
    }
    return false;
}

bool ClScanEngine::IsFolderScanned(const std::string& folder)
{
    // By identity, so "..", link and bind-mount spellings of one folder count once.
    const auto identity = GetFolderIdentity(folder);
    return identity && m_walkedFolders.contains({identity->device, identity->inode});
}

bool ClScanEngine::MarkFolderWalked(const std::string& folder)
{
    const auto identity = GetFolderIdentity(folder);
    // A folder that cannot be looked at is left to the finder, which finds nothing in it.
    if (!identity)
        return true;
    return m_walkedFolders.insert({identity->device, identity->inode}).second;
}
