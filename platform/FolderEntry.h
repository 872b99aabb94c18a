#pragma once
// A file reached through its folder, the folder opened one component at a time
// without following any symbolic link: a folder swapped for a link after the
// scan cannot send a delete or a move to another file. The entry is looked at
// and changed relative to that folder's descriptor.

#include "platform/FileDescriptor.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Which regular file a scan saw, and its size, last write time and last
// status change (100 ns since 1601) then. The status change cannot be set
// back: a file rewritten in place with its old size and write time restored
// is another file to us.
struct ClFileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t lastWritten = 0;
    std::uint64_t statusChanged = 0;

    friend bool operator==(const ClFileIdentity&, const ClFileIdentity&) = default;
};

// The identity of the file a status describes.
ClFileIdentity IdentityOf(const struct stat& status);
// The identity of the file an open descriptor holds: 0, or the errno of the look.
int IdentityOfOpen(int fd, ClFileIdentity& identity);

class ClFolderEntry {
public:
    // Opens the folder of `path` (the part before its last component; "." for
    // a bare name) without following a link anywhere on the way.
    explicit ClFolderEntry(const std::string& path);
    ClFolderEntry(const ClFolderEntry&) = delete;
    ClFolderEntry& operator=(const ClFolderEntry&) = delete;

    // 0 when the folder is open, else why not: ENOENT when a folder on the way
    // is missing, ELOOP or ENOTDIR when a link or a file stands where a folder was.
    int OpenError() const { return m_error; }
    // The folder's descriptor (opened for paths only, not for reading).
    int Folder() const { return m_folder.Get(); }
    const std::string& Name() const { return m_name; }

    // The entry's own status, never following a link: 0 or the errno.
    int Status(struct stat& status) const;
    // 0 when the entry still names the regular file `expected` describes,
    // ENOENT when nothing has the name, ESTALE when anything else has it (another
    // file, the same file changed, a link, a folder), or the errno of the look.
    int Check(const ClFileIdentity& expected) const;
    // Removes the entry after Check passed: 0 or Check's answer or the errno.
    int Unlink(const ClFileIdentity& expected) const;
    // The file the entry names now, held for looking at only (no link
    // followed): its status can still be read after the entry was renamed or
    // removed. Not open when there is no such entry.
    ClFileDescriptor Hold() const;

private:
    // In this order: the folder is opened from the name and error fields.
    std::string m_name;
    int m_error = 0;
    ClFileDescriptor m_folder;
};

// The folders a scan started from, each as the user named it and where its
// links led when the scan started (the folder itself and every folder above
// it). A path below one of them is reached through that place: a home folder
// that is a link, or a folder linked to another disk, can be cleaned up, while
// below the named folder ClFolderEntry still follows no link.
class ClResolvedFolders {
public:
    ClResolvedFolders() = default;
    // Resolves each folder now; one that cannot be resolved is left as named.
    explicit ClResolvedFolders(const std::vector<std::string>& folders);

    // `path` with the longest named folder it lies in replaced by where that
    // folder led; unchanged when it lies in none.
    std::string Resolve(const std::string& path) const;

private:
    // Named and resolved, each with one trailing "/".
    std::vector<std::pair<std::string, std::string>> m_folders;
};
