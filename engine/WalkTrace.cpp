#include "engine/WalkTrace.h"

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

void ClWalkTrace::Clear()
{
    m_unreadableFolders = 0;
    m_skippedPaths = 0;
    m_first.clear();
}

void ClWalkTrace::Keep(const std::string& path, int error, bool folder)
{
    if (m_first.size() < kKeptPaths)
        m_first.push_back({path, error, folder});
}
