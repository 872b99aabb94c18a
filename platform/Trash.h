#pragma once
// The freedesktop.org trash: the user's own ($XDG_DATA_HOME/Trash) for files on
// the same file system, else the trash of the file's own volume
// ($topdir/.Trash/$uid set up by the administrator, or $topdir/.Trash-$uid).
// Each trashed file gets an info/<name>.trashinfo record with its original
// place and the deletion time, so that file managers can restore it.

#include <string>

// Moves one file (not a folder) into the trash of its file system, creating
// that trash when it is missing. 0, or the errno of the failure; on failure the
// file is where it was and nothing is left in any trash.
int MoveToTrash(const std::string& path);

// The user's own trash folder: $XDG_DATA_HOME/Trash (or ~/.local/share/Trash).
std::string HomeTrashFolder();
