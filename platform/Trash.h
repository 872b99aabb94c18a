#pragma once
// The freedesktop.org trash: the user's own ($XDG_DATA_HOME/Trash) for files on
// the same file system, else the trash at the top of the file's own mount
// ($topdir/.Trash/$uid set up by the administrator, or $topdir/.Trash-$uid).
// Each trashed file gets an info/<name>.trashinfo record with its original
// place and the deletion time, so that file managers can restore it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

class ClFolderEntry;
struct ClTrashFolder;

// One clean-up: each trash is found and made ready once, whatever the number
// of files, and the records it received reach the disk together when the
// clean-up ends, instead of one flush per file.
class ClTrash {
public:
    ClTrash();
    // Flushes the records of every trash that received a file.
    ~ClTrash();
    ClTrash(const ClTrash&) = delete;
    ClTrash& operator=(const ClTrash&) = delete;

    // Moves the entry (anything but a folder) into the trash of its mount,
    // creating that trash when it is missing; `path` is the place recorded for
    // it. 0, or the errno of the failure; on failure the file is where it was
    // and nothing is left in any trash.
    int Put(const ClFolderEntry& entry, const std::string& path);

private:
    // A trash made ready, or why it cannot be used.
    struct Slot {
        int error = 0;
        std::unique_ptr<ClTrashFolder> folder;
    };

    int HomeTrash(ClTrashFolder*& folder);
    int MountTrash(const ClFolderEntry& entry, std::uint64_t device, ClTrashFolder*& folder);

    std::optional<Slot> m_home;
    // By mount id: a bind mount shares its device with the mount it shows.
    std::map<std::uint64_t, Slot> m_mounts;
};

// Moves one file (not a folder) into the trash: a clean-up of one file.
int MoveToTrash(const std::string& path);

// The user's own trash folder: $XDG_DATA_HOME/Trash (or ~/.local/share/Trash).
std::string HomeTrashFolder();
