#pragma once
// The one place where paths are cut into their folder and name and where folders
// are made. "/" is the separator. The cut is made at the last "/", byte for byte
// (blanks are part of a name):
//   "/data/a.txt" -> folder "/data/", name "a.txt"
//   "/data/"      -> folder "/data/", name ""
//   "/a.txt"      -> folder "/",      name "a.txt"
//   "a.txt"       -> folder "",       name "a.txt"   (a bare name has no folder)
// Folders are made with mode 0777 less the umask, as any program makes them,
// unless the caller asks for a private mode (the trash asks for 0700).

#include <string>
#include <sys/types.h>

// The text up to and including the last "/"; empty for a bare name.
std::string FolderPart(const std::string& path);
// The text after the last "/"; the whole text for a bare name, empty after a closing "/".
std::string NamePart(const std::string& path);
// The folder part in a form open() takes: "." for a bare name.
std::string FolderToOpen(const std::string& path);

// The folder with exactly one trailing "/" ("/" for the root); empty stays empty.
std::string WithTrailingSeparator(const std::string& folder);

enum class PathKind { missing, folder, other };
// What the path names, links followed; a closing "/" is ignored, so a file
// named "x/" shows as the file it is.
PathKind KindOfPath(const std::string& path);
// True when the path names anything, links followed.
bool PathExists(const std::string& path);

// Makes `folder` and every missing parent, from the top down; each folder made
// gets `mode` (less the umask). 0 when the folder exists afterwards (made now,
// by someone else meanwhile, or there before), ENOTDIR when a file stands on
// the way, else the errno of the failed step.
int CreateFolderWithParents(const std::string& folder, mode_t mode = 0777);
