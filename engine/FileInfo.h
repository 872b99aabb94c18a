#pragma once
// One scanned file.

#include <cstdint>
#include <memory>
#include <string>

// 100-nanosecond intervals since 1601-01-01 UTC, compared as plain numbers.
using FileTime = std::uint64_t;

struct DirectoryEntry;

// A 128-bit content hash that backs every key: two files only pair when both
// their key (CRC-32, digest) and this hash agree.
struct ClContentHash {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    friend bool operator==(const ClContentHash&, const ClContentHash&) = default;
    friend auto operator<=>(const ClContentHash&, const ClContentHash&) = default;
};

class ClFileInfo {
public:
    ClFileInfo() = default;
    virtual ~ClFileInfo() = default;
    ClFileInfo(const ClFileInfo&) = default;
    ClFileInfo& operator=(const ClFileInfo&) = default;

    // Stores the path; the name and folder are derived from it.
    void SetPath(const std::string& path);
    // The walk's way: the folder text (up to and including its last "/") is
    // shared by every file of the folder, and the path is the folder and the name.
    void SetPath(std::shared_ptr<const std::string> folder, std::string name);
    std::string GetPath() const;
    std::string GetName() const;
    std::string GetFolder() const;
    std::string GetChecksumText() const { return m_checksumText; }
    void SetChecksumText(const std::string& text) { m_checksumText = text; }

    // The full path, as GetPath.
    std::string Path() const { return GetPath(); }

private:
    // The path is held as the text up to its last "/", shared with the other
    // files of the folder, and the rest: a million files of a thousand folders
    // hold a thousand folder texts.
    std::shared_ptr<const std::string> m_folderText;
    std::string m_nameText;

public:
    std::string m_checksumText;
    std::uint64_t m_size = 0;
    FileTime m_created = 0;
    FileTime m_lastWritten = 0;
    // The file the walk saw: an action on it later must find the same one,
    // with the same last status change (which no one can set back).
    FileTime m_statusChanged = 0;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    ClContentHash m_contentHash;
    std::uint32_t m_crc32 = 0;
    std::int32_t m_group = 0;
    bool m_sizeTwin = false;
    bool m_duplicate = false;
    bool m_checked = false;
    bool m_valid = true;
    // The checksum pass found that no other file of its size can equal it
    // (their first and last bytes differ): it has no key and pairs with nothing.
    bool m_knownUnique = false;
};

// A record of a file as the walk saw it: the folder text (up to and including
// its last "/", shared by the folder's files) and the entry's name, size, times
// and identity; every other field as a new record has it.
std::unique_ptr<ClFileInfo> MakeWalkedFileRecord(std::shared_ptr<const std::string> folder,
                                                 const DirectoryEntry& entry);

// True when the two identities name one file: the same device and inode. Inode
// 0 stands for an identity that is not known, which is never the same as any.
constexpr bool IsSameFileIdentity(std::uint64_t deviceA, std::uint64_t inodeA, std::uint64_t deviceB,
                                  std::uint64_t inodeB)
{
    return inodeA != 0 && inodeA == inodeB && deviceA == deviceB;
}

// True when the two records are names of one file (hard links, or a file
// mounted onto another name): removing one name frees nothing.
inline bool IsSameFile(const ClFileInfo& a, const ClFileInfo& b)
{
    return IsSameFileIdentity(a.m_device, a.m_inode, b.m_device, b.m_inode);
}
