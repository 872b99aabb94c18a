#include "ui/app/RecentFileList.h"

#include "app/AppSettings.h"
#include "app/ProfileSection.h"
#include "engine/TextHelpers.h"

#include <algorithm>

namespace {

constexpr const char* kSection = "Recent File List";

std::string EntryKey(std::size_t index)
{
    return "File" + IntToString(static_cast<int>(index + 1));
}

} // namespace

void ClRecentFileList::Load(const ClAppSettings& settings)
{
    const ClProfileSection section = settings.OpenProfileSection(kSection);
    m_entries.clear();
    for (std::size_t index = 0; index < kMaxEntries; ++index) {
        const std::string path = section.ReadString(EntryKey(index), "");
        if (!path.empty() && std::find(m_entries.begin(), m_entries.end(), path) == m_entries.end())
            m_entries.push_back(path);
    }
    m_known = m_entries;
}

void ClRecentFileList::Save(const ClAppSettings& settings)
{
    if (m_entries == m_known)
        return;
    ClProfileSection section = settings.OpenProfileSection(kSection);
    for (std::size_t index = 0; index < kMaxEntries; ++index)
        section.WriteString(EntryKey(index), index < m_entries.size() ? m_entries[index] : std::string());
    if (section.Sync())
        m_known = m_entries;
}

void ClRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > kMaxEntries)
        m_entries.resize(kMaxEntries);
}

void ClRecentFileList::Remove(std::size_t index)
{
    if (index < m_entries.size())
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
}
