#pragma once
// The order a walk that reads each folder when it gets there finds files in:
// each folder's entries as the file system lists them, a subfolder's files in
// its place.

#include "platform/DirectoryReader.h"

#include <string>
#include <vector>

// Appends the files below `folder` (with its trailing "/") to `out`, each as
// `prefix` followed by its path below the folder.
inline void ListInWalkOrder(const std::string& folder, const std::string& prefix, std::vector<std::string>& out)
{
    std::vector<DirectoryEntry> entries;
    ReadDirectory(folder, entries);
    for (const auto& entry : entries) {
        if (entry.IsDots())
            continue;
        if (entry.IsFolder())
            ListInWalkOrder(folder + entry.name + "/", prefix + entry.name + "/", out);
        else
            out.push_back(prefix + entry.name);
    }
}
