#include "engine/FileInfo.h"

#include "engine/PathHelpers.h"

void ClFileInfo::SetPath(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        m_folderText.reset();
        m_nameText = path;
        return;
    }
    m_folderText = std::make_shared<const std::string>(path, 0, slash + 1);
    m_nameText = path.substr(slash + 1);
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
    return GetFileNameFromPath(GetPath());
}

std::string ClFileInfo::GetFolder() const
{
    return GetFileFolderPrefix(GetPath());
}
