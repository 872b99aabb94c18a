/*
 * Turns the multiple-folder dialog's text into folders and back, and normalises a single folder
 * through WithTrailingSeparator.
 */
#include "ui/form/FolderListText.h"

#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"

#include <string_view>
#include <unordered_set>

std::string NormaliseFolder(const std::string& folder)
{
    return WithTrailingSeparator(folder);
}

ClFolderLines SplitFolderLines(const std::string& text, const std::vector<std::string>& existing)
{
    ClFolderLines lines;
    // Seeded with the list's folders, so a repeat of a held folder and a repeat within the text
    // both count as duplicates. Example: "/x" then "/x/" gives one added "/x/" and one duplicate.
    std::unordered_set<std::string> seen(existing.begin(), existing.end());
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string line = Trim(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.empty())
            continue;
        lines.anyFolderLine = true;
        if (line.front() != '/') {
            ++lines.skipped;
            continue;
        }
        std::string folder = NormaliseFolder(line);
        if (seen.insert(folder).second)
            lines.added.push_back(std::move(folder));
        else
            ++lines.duplicates;
    }
    return lines;
}

std::string JoinFolderLines(const std::vector<std::string>& folders)
{
    std::string text;
    for (const std::string& folder : folders)
        text += folder + "\n";
    return text;
}
