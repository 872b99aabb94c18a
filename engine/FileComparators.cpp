#include "engine/FileComparators.h"

#include "engine/FileInfo.h"

namespace {

template <typename T>
int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Names of one file stand together: by device, then inode.
int CompareFileIdentities(const ClFileInfo* a, const ClFileInfo* b)
{
    if (const int byDevice = CompareValues(a->m_device, b->m_device); byDevice != 0)
        return byDevice;
    return CompareValues(a->m_inode, b->m_inode);
}

} // namespace

int CompareFilesBySize(const ClFileInfo* a, const ClFileInfo* b)
{
    return CompareValues(a->m_size, b->m_size);
}

int CompareFilesByCrc(const ClFileInfo* a, const ClFileInfo* b)
{
    if (const int byCrc = CompareValues(a->m_crc32, b->m_crc32); byCrc != 0)
        return byCrc;
    if (const int bySize = CompareFilesBySize(a, b); bySize != 0)
        return bySize;
    if (const int byContent = CompareValues(a->m_contentHash, b->m_contentHash); byContent != 0)
        return byContent;
    return CompareFileIdentities(a, b);
}

int CompareFilesByChecksumText(const ClFileInfo* a, const ClFileInfo* b)
{
    // std::string compares its bytes as unsigned, as _mbscmp does.
    if (const int byText = a->m_checksumText.compare(b->m_checksumText); byText != 0)
        return byText < 0 ? -1 : 1;
    if (const int bySize = CompareFilesBySize(a, b); bySize != 0)
        return bySize;
    // Files of one digest and size whose contents differ sit apart, each with its own kind.
    if (const int byContent = CompareValues(a->m_contentHash, b->m_contentHash); byContent != 0)
        return byContent;
    return CompareFileIdentities(a, b);
}
