#include "engine/FileInfo.h"

#include "engine/PathHelpers.h"

namespace {

struct Piece {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
};

// Where `piece`, a trimmed part of `whole`, stands in it.
Piece Locate(const std::string& whole, const std::string& piece, bool last)
{
    if (piece.empty())
        return {};
    const auto at = last ? whole.rfind(piece) : whole.find(piece);
    if (at == std::string::npos)
        return {};
    return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(piece.size())};
}

} // namespace

void ClFileInfo::SetPath(const std::string& path)
{
    m_path = path;
    // The name and folder are trimmed pieces of the path: keep where they stand.
    const Piece name = Locate(m_path, GetFileNameFromPath(path), true);
    const Piece folder = Locate(m_path, GetFileFolderPrefix(path), false);
    m_nameStart = name.start;
    m_nameLength = name.length;
    m_folderStart = folder.start;
    m_folderLength = folder.length;
}

std::string ClFileInfo::GetName() const
{
    return m_path.substr(m_nameStart, m_nameLength);
}

std::string ClFileInfo::GetFolder() const
{
    return m_path.substr(m_folderStart, m_folderLength);
}
