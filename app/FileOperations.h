#pragma once
// Deleting, recycling and moving the files the user checked in the result list.
//
// Each source carries the size and last-write time the scan recorded: a file
// that has changed since, or is no longer a regular file, is left where it is.
// The callers judge the outcome afterwards by which files are really gone
// (IsFileGone), exactly as they count "deleted" and "not deleted".

#include "engine/FileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// One file to operate on, as the scan saw it.
struct ClFileOperationSource {
    std::string path;
    std::uint64_t size = 0;
    FileTime lastWritten = 0;
};

// The sources and, for a move only, the target path at the same index.
class ClFileOperationPaths {
public:
    void AddSource(const ClFileInfo& record);

    std::vector<ClFileOperationSource> m_sources;
    std::vector<std::string> m_targets;
};

// Deletes the sources: permanently (unlink), or into the user's trash.
// A source that cannot be recycled stays where it is.
void DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently);

// Moves each source to the target at the same index; an existing target is
// never replaced (that source stays where it is).
void MoveFilesWithShell(const ClFileOperationPaths& paths);

// The target of `sourcePath` under `destinationRoot` (a folder with one
// trailing "/"): the root, the source's folder without its leading "/", and the
// file name. The target's folder is created with its parents (failures are
// left to the move, which then leaves the file in place).
std::string MakeMoveTarget(const std::string& destinationRoot, const std::string& sourcePath);

// True only when the path names nothing any more (ENOENT). Any other failure to
// look at it (permission, I/O error) means it may still be there.
bool IsFileGone(const std::string& path);

// "Files to be deleted: n\nFiles successfully deleted: n\nFiles not deleted: n"
std::string FormatDeleteCounts(std::size_t collected, std::size_t deleted, std::size_t notDeleted);
// "Files to be moved: n\nFiles successfully moved: n\nFiles not moved: n"
std::string FormatMoveCounts(std::size_t collected, std::size_t moved, std::size_t notMoved);
