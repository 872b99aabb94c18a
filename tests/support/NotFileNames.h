#pragma once
// Three names in a tree taken by something that is not a file: a named pipe, a
// link to it, and a folder. A save onto any of them must refuse and leave each
// what it is.

#include "support/TempTree.h"

#include <filesystem>
#include <string>
#include <sys/stat.h>

struct NotFileNames {
    std::string pipe;
    std::string link;
    std::string folder;

    // Made under `folder` of the tree ("" for its root), each name ending in `extension`.
    NotFileNames(TempTree& tree, const std::string& folder, const std::string& extension)
        : pipe(tree.PathOf(folder + "pipe" + extension)),
          link(tree.PathOf(folder + "link-to-pipe" + extension)),
          folder(tree.MakeFolder(folder + "folder" + extension))
    {
        ::mkfifo(pipe.c_str(), 0600);
        std::filesystem::create_symlink(pipe, link);
    }

    // True while each is still what it was made as.
    bool Unchanged() const
    {
        namespace fs = std::filesystem;
        return fs::is_fifo(fs::symlink_status(pipe)) && fs::is_symlink(link) &&
            fs::is_directory(fs::symlink_status(folder));
    }
};
