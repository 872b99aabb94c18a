#pragma once
// The engine's names for pieces of paths and for making folders, on top of the
// platform's one path module (platform/FilePath.h), which says how a path is
// cut. The two pieces trim white space first, and a bare name is its own folder
// prefix.

#include "platform/FilePath.h"

#include <string>

// The text after the last "/", trimmed; the trimmed text when there is none.
// A path ending in "/" gives an empty name.
std::string GetFileNameFromPath(const std::string& path);
// The trimmed text up to and including the last "/"; the trimmed text when there is none.
std::string GetFileFolderPrefix(const std::string& path);

// Creates the folders of `path` up to its last "/" (the text after it is ignored),
// from the top down. True when that folder exists afterwards.
bool CreateDirectoryTree(const std::string& path);
// Creates the folder and every missing parent. True only when it was missing and is now made.
bool CreateFolderPath(const std::string& folder);
// The same, and `error` says whether the folder is there afterwards: 0 when it
// is (made now or before), else the errno of the step that failed (ENOTDIR when
// a file stands on the way).
bool CreateFolderPath(const std::string& folder, int& error);
