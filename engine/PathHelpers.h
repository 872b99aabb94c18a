#pragma once
// Pieces of file paths and creation of folders. "/" is the separator.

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

// The folder with exactly one trailing "/" ("/" for the root); empty stays empty.
std::string WithTrailingSeparator(const std::string& folder);
