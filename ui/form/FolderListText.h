#pragma once
// The text work of the folder commands, without widgets: a chosen folder in the
// form the lists keep, and the folders of the multiple-folder dialog's text.

#include <string>
#include <vector>

// Exactly one trailing "/": "/data///" gives "/data/", "///" gives "/".
std::string NormaliseFolder(const std::string& folder);

struct ClFolderLines {
    // New folders in the order of the text, normalised, each once.
    std::vector<std::string> added;
    // Lines naming a folder the list holds or an earlier line named.
    int duplicates = 0;
    // Non-blank lines that are not absolute paths.
    int skipped = 0;
    // True when any line was not blank.
    bool anyFolderLine = false;
};

// Splits the text at line ends (a CR before an LF is dropped), trims every line
// and skips blank ones and those that do not start with "/"; the rest are
// normalised and compared, byte for byte, with `existing` and with each other.
ClFolderLines SplitFolderLines(const std::string& text, const std::vector<std::string>& existing);

// The folders, each followed by a line end: the text the dialog starts with.
std::string JoinFolderLines(const std::vector<std::string>& folders);
