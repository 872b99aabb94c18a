#pragma once
// Deleting, recycling and moving the files the user checked in the result list.
//
// Each source carries the file the scan saw (device and inode) with its size,
// last-write time and last status change then. A file is acted on only through
// its folder, opened without following any link below the folders the scan
// started from, and only while that folder's entry is still the same regular
// file, unchanged: anything else is left where it is. Our own operation on one
// name of a file is no change of it: the later names of the same file are
// still acted on. Each operation answers, per source, whether its file is gone
// now, whether it was gone already, and for a file that stays, why.

#include "engine/FileInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ClResolvedFolders;

// One file to operate on, as the scan saw it.
struct ClFileOperationSource {
    std::string path;
    std::uint64_t size = 0;
    FileTime lastWritten = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    FileTime statusChanged = 0;
    // Where the operation reaches the file: the path with the linked folders
    // the user named resolved as they were when the scan started; empty when
    // that is the path itself.
    std::string reachedAt;

    const std::string& PlaceOnDisk() const { return reachedAt.empty() ? path : reachedAt; }
};

// The source for a scanned record, reached through `folders` when given.
ClFileOperationSource MakeSource(const ClFileInfo& record, const ClResolvedFolders* folders = nullptr);

// The sources and, for a move only, the target path at the same index.
class ClFileOperationPaths {
public:
    void AddSource(const ClFileInfo& record, const ClResolvedFolders* folders = nullptr);

    std::vector<ClFileOperationSource> m_sources;
    std::vector<std::string> m_targets;
};

// True while the source's file is still there as the scan saw it, reached
// without following a link.
bool IsStillAsScanned(const ClFileOperationSource& source);

// Deletes the sources: permanently, or into the trash of their file system.
// Per source: true when its file is gone (removed now, or no longer there);
// a file that is not as scanned, or cannot be recycled, stays and gives false.
// `whatBecame`, when given, receives per source 0 for a file removed now,
// kAlreadyGone for one no longer there before, else why it stayed: the errno
// (ESTALE: changed since the scan), or kNotIntoTrash and the errno when the
// trash did not take it.
std::vector<bool> DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently,
                                       std::vector<int>* whatBecame = nullptr);

// Moves each source to the target at the same index, making the target's
// folder when missing; an existing target is never replaced (that source stays
// where it is). Per source: true when its file is gone from its place (moved
// now, or no longer there); `whatBecame` as for the delete, with the errno of
// making the target's folder when that failed.
std::vector<bool> MoveFilesWithShell(const ClFileOperationPaths& paths, std::vector<int>* whatBecame = nullptr);

// Why a file stayed when no copy of its content that the user keeps is left as
// the scan saw it: it is kept back so that the content survives.
inline constexpr int kOtherCopiesGone = -1;
// What became of a file that was no longer there when the operation came to
// it: it counts as done.
inline constexpr int kAlreadyGone = -2;
// Why a file stayed when the only copies the user keeps of its content are
// other names of this same file: removing it would leave the content nowhere
// else.
inline constexpr int kOnlyOtherNamesKept = -3;
// True when what became of a file leaves it gone: removed now, or gone before.
inline bool IsFileGone(int what)
{
    return what == 0 || what == kAlreadyGone;
}
// Added to the errno of a file, as the scan saw it, that the trash did not take.
inline constexpr int kNotIntoTrash = 1 << 20;
// What became of a file, in words: an errno of the operations above,
// kOtherCopiesGone, kOnlyOtherNamesKept, kAlreadyGone, or kNotIntoTrash and an
// errno.
std::string ReasonFileStayed(int why);
// A file that stayed, and why (as for ReasonFileStayed).
using ClFileStayed = std::pair<std::string, int>;
// The lines that follow the counts when files stayed: a blank line, then the
// first few files, each with its reason indented on the line below, and how
// many more there are; empty when no file stayed.
std::string FormatFilesThatStayed(const std::vector<ClFileStayed>& stayed);
// The same lines for the files that were already gone before the operation.
std::string FormatFilesAlreadyGone(const std::vector<std::string>& paths);

// The groups of which `chosen` holds every listed copy: acting on the chosen
// files leaves no copy of their content in the list.
std::size_t CountGroupsLosingEveryCopy(const std::vector<const ClFileInfo*>& chosen,
                                       const std::vector<std::unique_ptr<ClFileInfo>>& results);
// "n groups would lose every copy." ("1 group ..."); empty for none.
std::string FormatGroupsLosingEveryCopy(std::size_t groups);
// What the user is asked before the chosen files go to the trash: "Move n
// files to the trash?", with the groups that would lose every copy; when any
// would, No is the answer given by default.
struct ClRecycleQuestion {
    std::string text;
    bool noByDefault = false;
};
ClRecycleQuestion MakeRecycleQuestion(const std::vector<const ClFileInfo*>& chosen,
                                      const std::vector<std::unique_ptr<ClFileInfo>>& results);

// The target of `sourcePath` under `destinationRoot` (a folder with one
// trailing "/"): the root, the source's folder without its leading "/", and the
// file name. The target's folder is created with its parents (failures are
// left to the move, which then leaves the file in place and tells why).
std::string MakeMoveTarget(const std::string& destinationRoot, const std::string& sourcePath);

// "Files to be deleted: n\nFiles successfully deleted: n\nFiles not deleted: n"
std::string FormatDeleteCounts(std::size_t collected, std::size_t deleted, std::size_t notDeleted);
// "Files to be moved: n\nFiles successfully moved: n\nFiles not moved: n"
std::string FormatMoveCounts(std::size_t collected, std::size_t moved, std::size_t notMoved);
