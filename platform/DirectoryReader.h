#pragma once
// Reading a folder's entries in one go, the way the folder walk needs them:
// ".", "..", folders and regular files, with size and times. Symbolic links are
// neither followed nor reported (following them loops, and a file reached twice
// looks like its own duplicate); sockets, pipes and devices are skipped (opening
// a pipe blocks forever).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class DirectoryEntryKind : std::uint8_t { Folder, File };

struct DirectoryEntry {
    std::string name;
    std::uint64_t size = 0;
    // 100-nanosecond intervals since 1601-01-01 UTC. Creation is the birth time
    // where the file system records it, else the last status change.
    std::uint64_t created = 0;
    std::uint64_t lastWritten = 0;
    // The last status change: no one can set it back, so a file rewritten in
    // place with its times restored still shows as changed.
    std::uint64_t statusChanged = 0;
    // Which file this is: what the entry named when it was read.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    DirectoryEntryKind kind = DirectoryEntryKind::File;

    bool IsFolder() const { return kind == DirectoryEntryKind::Folder; }
    bool IsDots() const { return name == "." || name == ".."; }
};

// Where a folder lives: two spellings of one folder give the same identity.
struct FolderIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend auto operator<=>(const FolderIdentity&, const FolderIdentity&) = default;
};

// An entry of a folder that could not be looked at, and why (an errno value).
struct DirectoryFailure {
    std::string name;
    int error = 0;
};

class ClParallelRunner;

// The longest path the system takes in a call (PATH_MAX less its closing NUL).
inline constexpr std::size_t kLongestPath = 4095;

// Appends the entries of `folder` to `entries` in the order the file system
// enumerates them, and closes the folder before returning. Only the size and
// times of files are filled in. False when the folder cannot be opened.
bool ReadDirectory(const std::string& folder, std::vector<DirectoryEntry>& entries);

// Opens a folder for reading: a descriptor, or -1 with `error` set. A link in
// the path's last place is followed only when `followLink` is set.
int OpenFolder(const std::string& path, bool followLink, int& error);
// As ReadDirectory, through a folder opened by OpenFolder (which stays open and
// stays the caller's): 0, or the errno value when it cannot be listed. Entries
// that vanished or could not be looked at go to `failures` when it is given.
// With helpers, the files of a large folder are looked at side by side.
int ReadDirectoryAt(int folderFd, std::vector<DirectoryEntry>& entries, ClParallelRunner* helpers,
                    std::vector<DirectoryFailure>* failures);
// The identity of an open folder; nothing when it cannot be looked at.
std::optional<FolderIdentity> GetOpenFolderIdentity(int folderFd);
// The identities of the folder the path leads to (links followed) and of every
// folder above it up to the root, as the file system links them: "..", links
// and doubled separators in the path make no difference. Empty when the path
// leads to no folder; stops early at a parent that cannot be reached.
std::vector<FolderIdentity> GetFolderAncestry(const std::string& path);

// The path itself as an entry (named by its last component), without following
// a link; nothing for links, special files and missing paths.
std::optional<DirectoryEntry> ReadEntry(const std::string& path);

// The identity of the folder the path leads to (links followed); nothing when
// the path does not lead to a folder.
std::optional<FolderIdentity> GetFolderIdentity(const std::string& path);

// True when the path leads to an existing folder (links followed).
bool IsExistingFolder(const std::string& path);

// Seconds and nanoseconds since 1970 as 100-nanosecond intervals since 1601.
std::uint64_t UnixTimeToFileTime(std::int64_t seconds, std::uint32_t nanoseconds);
// The way back: nanoseconds since 1970, or nothing for a time 64-bit nanoseconds cannot hold.
std::optional<std::int64_t> FileTimeToUnixNanoseconds(std::uint64_t fileTime);
