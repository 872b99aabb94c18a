#include "engine/FileComparators.h"

#include "engine/FileInfo.h"

namespace {

template <typename T>
int CompareValues(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// What orders records of one key: size; then content hash, so that files of
// one key and size whose contents differ sit apart, each with its own kind;
// then device and inode, so that the names of one file stand together.
int CompareWithinKey(const ClFileInfo* a, const ClFileInfo* b)
{
    if (const int bySize = CompareValues(a->m_size, b->m_size); bySize != 0)
        return bySize;
    if (const int byContent = CompareValues(a->m_contentHash, b->m_contentHash); byContent != 0)
        return byContent;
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
    return CompareWithinKey(a, b);
}

int CompareFilesByChecksumText(const ClFileInfo* a, const ClFileInfo* b)
{
    // std::string compares its bytes as unsigned, as _mbscmp does.
    if (const int byText = a->m_checksumText.compare(b->m_checksumText); byText != 0)
        return byText < 0 ? -1 : 1;
    return CompareWithinKey(a, b);
}
