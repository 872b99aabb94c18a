#pragma once
// What a scan had to leave out: folders the walk could not read, files or
// folders it could not take (a name too long for the system, an entry that
// could not be looked at), and files whose content could not be read for
// their key. The scan goes on without them; this keeps their counts and the
// first few paths with their reason, for a front end to show.

#include <cstddef>
#include <string>
#include <vector>

class ClWalkTrace {
public:
    struct Skipped {
        std::string path;
        int error = 0; // the errno value, or one of the reasons below
        bool folder = false;
    };

    // Reasons of a file left unread that no errno value tells: it was no longer
    // the file the walk saw (its size or last write time changed), or its
    // digest could not be taken.
    static constexpr int kChangedSinceWalk = -1;
    static constexpr int kDigestFailed = -2;

    // Paths kept with their reason, for the walk and for the unread files each;
    // the counts go on beyond them.
    static constexpr std::size_t kKeptPaths = 10;

    void AddUnreadableFolder(const std::string& path, int error);
    void AddSkippedPath(const std::string& path, int error, bool folder);
    // A file the walk kept whose content could not be read: it is in no group.
    void AddUnreadFile(const std::string& path, int error);
    void Clear();

    int UnreadableFolderCount() const { return m_unreadableFolders; }
    int SkippedPathCount() const { return m_skippedPaths; }
    int UnreadFileCount() const { return m_unreadFiles; }
    // The first unreadable folders and skipped paths in the walk's order, then
    // the first unread files in the order of the result list.
    const std::vector<Skipped>& FirstPaths() const { return m_first; }

    // The reason in words: the system's text for an errno value, this
    // trace's own for kChangedSinceWalk and kDigestFailed.
    static std::string ReasonText(int error);

private:
    void Keep(const std::string& path, int error, bool folder);

    int m_unreadableFolders = 0;
    int m_skippedPaths = 0;
    int m_unreadFiles = 0;
    std::size_t m_walkPathsKept = 0;
    std::vector<Skipped> m_first;
};
