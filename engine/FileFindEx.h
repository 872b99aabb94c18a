#pragma once
// A folder finder that reports ".", "..", every folder, and only the files whose
// names pass the include and exclude masks. The masks are "|"-separated wildcard
// masks (or regular expressions as they stand), matched against the file name in
// any case.
//
// Calling order: FindFile; then repeat { more = FindNextFile(); read the current
// entry } while more. The entry that is current after the call that returned
// false is valid and is the last one.

#include "engine/AtlRegExp.h"
#include "engine/FileInfo.h"
#include "platform/DirectoryReader.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The text for a parse result of CAtlRegExp::Parse; "Unknown error" for any other code.
const char* GetRegexErrorText(int code);
// The folder with a "/" added when it has none, and "*" appended.
std::string MakeFolderWildcard(const std::string& folder);
// The path without its last component: "/a/b" and "/a/b/" give "/a" and "/a/b",
// "/a" gives "/", a bare name gives "".
std::string RemoveFileSpec(const std::string& path);

// The patterns of one pair of mask texts, converted and parsed once. A scan
// hands the same set to the finder of every folder instead of parsing again.
struct ClMaskPatterns {
    struct Pattern {
        std::string text; // after conversion
        CAtlRegExp regex;
        int parseResult = kRegexOk;
    };
    std::string includeMasks;
    std::string excludeMasks;
    bool regularExpressions = false;
    std::vector<Pattern> include;
    std::vector<Pattern> exclude;

    bool IsFor(const std::string& includeText, const std::string& excludeText, bool regex) const
    {
        return includeMasks == includeText && excludeMasks == excludeText && regularExpressions == regex;
    }
};

// "Error on regex <pattern>:<error text>", the message for a pattern that does not parse.
std::string FormatRegexError(const ClMaskPatterns::Pattern& pattern);

class CFileFindEx {
public:
    // Shows a message box and returns the answer, as the owner wants it shown.
    using MessageBoxHandler = std::function<int(const std::string& text, unsigned type)>;

    CFileFindEx() = default;
    virtual ~CFileFindEx() = default;
    CFileFindEx(const CFileFindEx&) = delete;
    CFileFindEx& operator=(const CFileFindEx&) = delete;

    // Where "Error on regex" boxes go; without a handler they are not shown.
    void SetMessageBoxHandler(MessageBoxHandler handler) { m_showMessageBox = std::move(handler); }
    // Patterns built earlier; they are used when they were built for the same masks.
    void ShareMaskPatterns(std::shared_ptr<const ClMaskPatterns> patterns) { m_patterns = std::move(patterns); }
    std::shared_ptr<const ClMaskPatterns> GetMaskPatterns() const { return m_patterns; }

    // Starts the search. A path that is an existing folder is listed, with the
    // masks applied when either mask text is given; any other path stands for
    // itself. The whole folder is read here and closed again. True when at least
    // one entry is accepted.
    virtual bool FindFile(const std::string& path, const std::string& includeMasks, const std::string& excludeMasks,
                          bool regularExpressions);
    // As FindFile on a folder whose entries were read already, without "." and
    // "..": `folder` is the folder's path with its trailing "/".
    bool FindInEntries(const std::string& folder, std::vector<DirectoryEntry> entries, const std::string& includeMasks,
                       const std::string& excludeMasks, bool regularExpressions);
    // Makes the next accepted entry current; true when another accepted entry follows it.
    virtual bool FindNextFile();

    // The current entry.
    bool IsDots() const { return Current().IsDots(); }
    bool IsDirectory() const { return Current().IsFolder(); }
    std::string GetFileName() const { return Current().name; }
    std::string GetFilePath() const { return m_folder + Current().name; }
    std::uint64_t GetLength() const { return Current().size; }
    FileTime GetCreationTime() const { return Current().created; }
    FileTime GetLastWriteTime() const { return Current().lastWritten; }
    // The current entry as the folder was read.
    const DirectoryEntry& GetEntry() const { return Current(); }

    // The acceptance test of the look-ahead entry: folders always, files by the masks.
    bool MatchesMasks();
    // Builds both pattern lists from the two mask texts (or takes the shared ones).
    void ParseMasks();
    // The "|" splitter: tokens as they stand; the first empty token ends the list.
    std::string GetFirstMask(const std::string& list);
    std::string GetNextMask();
    // "^" + the mask with "*" as ".*?", "." as "\." and "?" as "." + "$".
    std::string WildcardToRegex(const std::string& mask) const;
    std::string GetLastErrorText() const { return GetRegexErrorText(m_lastParseResult); }

private:
    const DirectoryEntry& Current() const;
    // Moves the look-ahead to the first accepted entry at or after `from`; false
    // (the look-ahead unmoved) when there is none.
    bool AdvanceLookAhead(std::size_t from);
    bool EntryPasses(const DirectoryEntry& entry);
    bool PassesPatterns(const std::vector<ClMaskPatterns::Pattern>& patterns, const std::string& name);
    std::vector<ClMaskPatterns::Pattern> BuildPatterns(const std::string& maskText);
    void ReportParseFailure(const ClMaskPatterns::Pattern& pattern);

    std::string m_includeMasks;
    std::string m_excludeMasks;
    std::string m_splitText;
    // The folder's entries, read in one go; the current entry and the look-ahead
    // (the next accepted one) are positions in it.
    std::vector<DirectoryEntry> m_entries;
    std::string m_folder;
    std::size_t m_current = 0;
    std::size_t m_lookAhead = 0;
    std::ptrdiff_t m_splitPosition = -1;
    bool m_regularExpressions = false;
    bool m_filtering = false;
    int m_lastParseResult = kRegexOk;
    std::shared_ptr<const ClMaskPatterns> m_patterns;
    MessageBoxHandler m_showMessageBox;
};
