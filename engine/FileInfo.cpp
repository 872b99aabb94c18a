/*
 * Keeps a record's path as a folder text, possibly shared, plus a name, joins the two on request,
 * and builds walk records from directory entries.
 */
#include "engine/FileInfo.h"

#include "engine/PathHelpers.h"
#include "platform/DirectoryReader.h"

void ClFileInfo::SetPath(const std::string& path)
{
    const std::string folder = FolderPart(path);
    // An empty folder part leaves no folder text, so GetPath returns the name alone.
    m_folderText = folder.empty() ? nullptr : std::make_shared<const std::string>(folder);
    m_nameText = NamePart(path);
}

void ClFileInfo::SetPath(std::shared_ptr<const std::string> folder, std::string name)
{
    m_folderText = std::move(folder);
    m_nameText = std::move(name);
}

std::string ClFileInfo::GetPath() const
{
    if (!m_folderText)
        return m_nameText;
    std::string path;
    path.reserve(m_folderText->size() + m_nameText.size());
    path += *m_folderText;
    path += m_nameText;
    return path;
}

std::string ClFileInfo::GetName() const
{
    // GetName and GetFolder rebuild the full path on each call, then split it again.
    return GetFileNameFromPath(GetPath());
}

std::string ClFileInfo::GetFolder() const
{
    return GetFileFolderPrefix(GetPath());
}

std::unique_ptr<ClFileInfo> MakeWalkedFileRecord(std::shared_ptr<const std::string> folder,
                                                 const DirectoryEntry& entry)
{
    auto record = std::make_unique<ClFileInfo>();
    // The folder text is shared with the folder's other records, not copied.
    record->SetPath(std::move(folder), entry.name);
    record->m_size = entry.size;
    record->m_created = entry.created;
    record->m_lastWritten = entry.lastWritten;
    record->m_statusChanged = entry.statusChanged;
    record->m_device = entry.device;
    record->m_inode = entry.inode;
    return record;
}
