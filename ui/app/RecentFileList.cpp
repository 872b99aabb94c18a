/*
 * Keeps the recent file paths in memory, newest first and at most kMaxEntries long. They are
 * stored as numbered keys File1, File2 and onward in the settings' "Recent File List" section.
 * Load reads them back, skipping empty and repeated paths. Add and Remove change only memory until
 * Save writes the list back.
 */
#include "ui/app/RecentFileList.h"

#include "app/AppSettings.h"
#include "app/ProfileSection.h"
#include "engine/TextHelpers.h"

#include <algorithm>

namespace {

constexpr const char* kSection = "Recent File List";

std::string EntryKey(std::size_t index)
{
    // Keys count from one: index 0 is File1.
    return "File" + IntToString(static_cast<int>(index + 1));
}

} // namespace

namespace {

std::vector<std::string> StoredEntries(const ClProfileSection& section)
{
    std::vector<std::string> entries;
    for (std::size_t index = 0; index < ClRecentFileList::kMaxEntries; ++index) {
        const std::string path = section.ReadString(EntryKey(index), "");
        // A gap in the keys, such as a missing File2, does not end the read; later keys still
        // load.
        if (!path.empty() && std::find(entries.begin(), entries.end(), path) == entries.end())
            entries.push_back(path);
    }
    return entries;
}

} // namespace

void ClRecentFileList::Load(const ClAppSettings& settings)
{
    m_entries = StoredEntries(settings.OpenProfileSection(kSection));
}

void ClRecentFileList::Save(const ClAppSettings& settings) const
{
    ClProfileSection section = settings.OpenProfileSection(kSection);
    // The stored list is this run's own as last loaded or written: unchanged, it
    // is not written, and a list another run saved meanwhile stays.
    if (m_entries == StoredEntries(section))
        return;
    // Keys past the list's end are removed, so a shorter list leaves no old paths behind.
    for (std::size_t index = 0; index < kMaxEntries; ++index) {
        if (index < m_entries.size())
            section.WriteString(EntryKey(index), m_entries[index]);
        else
            section.Remove(EntryKey(index));
    }
}

void ClRecentFileList::Add(const std::string& path)
{
    if (path.empty())
        return;
    // A path already listed moves to the front instead of appearing twice.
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
