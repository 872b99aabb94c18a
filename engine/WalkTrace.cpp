#include "engine/WalkTrace.h"

#include "platform/Process.h"

void ClWalkTrace::AddUnreadableFolder(const std::string& path, int error)
{
    ++m_unreadableFolders;
    Keep(path, error, true);
}

void ClWalkTrace::AddSkippedPath(const std::string& path, int error, bool folder)
{
    ++m_skippedPaths;
    Keep(path, error, folder);
}

void ClWalkTrace::AddUnreadFile(const std::string& path, int error)
{
    ++m_unreadFiles;
    if (static_cast<std::size_t>(m_unreadFiles) <= kKeptPaths)
        m_first.push_back({path, error, false});
}

void ClWalkTrace::Clear()
{
    m_unreadableFolders = 0;
    m_skippedPaths = 0;
    m_unreadFiles = 0;
    m_walkPathsKept = 0;
    m_first.clear();
}

std::string ClWalkTrace::ReasonText(int error)
{
    switch (error) {
    case kChangedSinceWalk:
        return "Changed since the walk saw it";
    case kDigestFailed:
        return "Its digest could not be computed";
    default:
        return SystemErrorText(error);
    }
}

void ClWalkTrace::Keep(const std::string& path, int error, bool folder)
{
    if (m_walkPathsKept == kKeptPaths)
        return;
    ++m_walkPathsKept;
    m_first.push_back({path, error, folder});
}
