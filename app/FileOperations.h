#pragma once
// Deleting, recycling and moving the files the user checked in the result list.
//
// Each source carries the file the scan saw (device and inode) with its size
// and last-write time then. A file is acted on only through its folder, opened
// without following any link, and only while that folder's entry is still the
// same regular file, unchanged: anything else is left where it is. Each
// operation answers, per source, whether its file is gone now.

#include "engine/FileInfo.h"

#include <cstdint>
#include <string>
#include <vector>

// One file to operate on, as the scan saw it.
struct ClFileOperationSource {
    std::string path;
    std::uint64_t size = 0;
    FileTime lastWritten = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
};

// The source for a scanned record.
ClFileOperationSource MakeSource(const ClFileInfo& record);

// The sources and, for a move only, the target path at the same index.
class ClFileOperationPaths {
public:
    void AddSource(const ClFileInfo& record);

    std::vector<ClFileOperationSource> m_sources;
    std::vector<std::string> m_targets;
};

// True while the source's file is still there as the scan saw it, reached
// without following a link.
bool IsStillAsScanned(const ClFileOperationSource& source);

// Deletes the sources: permanently, or into the trash of their file system.
// Per source: true when its file is gone (removed now, or no longer there);
// a file that is not as scanned, or cannot be recycled, stays and gives false.
std::vector<bool> DeleteFilesWithShell(const ClFileOperationPaths& paths, bool permanently);

// Moves each source to the target at the same index; an existing target is
// never replaced (that source stays where it is). Per source: true when its
// file is gone from its place (moved now, or no longer there).
std::vector<bool> MoveFilesWithShell(const ClFileOperationPaths& paths);

// The target of `sourcePath` under `destinationRoot` (a folder with one
// trailing "/"): the root, the source's folder without its leading "/", and the
// file name. The target's folder is created with its parents (failures are
// left to the move, which then leaves the file in place).
std::string MakeMoveTarget(const std::string& destinationRoot, const std::string& sourcePath);

// "Files to be deleted: n\nFiles successfully deleted: n\nFiles not deleted: n"
std::string FormatDeleteCounts(std::size_t collected, std::size_t deleted, std::size_t notDeleted);
// "Files to be moved: n\nFiles successfully moved: n\nFiles not moved: n"
std::string FormatMoveCounts(std::size_t collected, std::size_t moved, std::size_t notMoved);
