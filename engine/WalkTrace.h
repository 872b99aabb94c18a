#pragma once
// What a walk had to leave out: folders it could not read, and files or
// folders it could not take (a name too long for the system, an entry that
// could not be looked at). The walk goes on without them; this keeps their
// count and the first few paths with their error, for a front end to show.

#include <cstddef>
#include <string>
#include <vector>

class ClWalkTrace {
public:
    struct Skipped {
        std::string path;
        int error = 0; // the errno value
        bool folder = false;
    };

    // Paths kept with their error; the counts go on beyond them.
    static constexpr std::size_t kKeptPaths = 10;

    void AddUnreadableFolder(const std::string& path, int error);
    void AddSkippedPath(const std::string& path, int error, bool folder);
    void Clear();

    int UnreadableFolderCount() const { return m_unreadableFolders; }
    int SkippedPathCount() const { return m_skippedPaths; }
    // The first unreadable folders and skipped paths, in the walk's order.
    const std::vector<Skipped>& FirstPaths() const { return m_first; }

private:
    void Keep(const std::string& path, int error, bool folder);

    int m_unreadableFolders = 0;
    int m_skippedPaths = 0;
    std::vector<Skipped> m_first;
};
