/*
 * Reads one folder's entries up front, or takes one path alone, and walks them with a current
 * position and a look-ahead to the next entry that passes the masks. Mask texts are split at "|"
 * and turned into regular expressions unless they are given as such. They are parsed once into a
 * ClMaskPatterns set that other finders can share, and each entry is tested when the look-ahead
 * reaches it. FindFile or FindInEntries must come first; each FindNextFile then makes the
 * look-ahead current and searches onward.
 */
#include "engine/FileFindEx.h"

#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"

#include <array>

namespace {

// The parse codes' texts, indexed by code.
constexpr std::array<const char*, 11> s_regexErrorTexts = {
    "Worked OK",   "Out of memory", "Brace expected", "Paren expected",   "Bracket expected", "Unexpected syntax",
    "Empty range", "Invalid group", "Invalid range",  "Invalid repeator", "Invalid input",
};

} // namespace

const char* GetRegexErrorText(int code)
{
    // Codes below zero or past the 11 texts get the fallback rather than an index outside the
    // array.
    if (code < 0 || static_cast<std::size_t>(code) >= s_regexErrorTexts.size())
        return "Unknown error";
    return s_regexErrorTexts[static_cast<std::size_t>(code)];
}

std::string FormatRegexError(const ClMaskPatterns::Pattern& pattern)
{
    return FormatText("Error on regex %s:%s", pattern.text.c_str(), GetRegexErrorText(pattern.parseResult));
}

std::string MakeFolderWildcard(const std::string& folder)
{
    if (folder.empty() || folder.back() == '/')
        return folder + "*";
    return folder + "/*";
}

std::string RemoveFileSpec(const std::string& path)
{
    const std::string folder = FolderPart(path);
    // The last character is dropped only when more than one remains, so a root "/" stays "/"
    // instead of becoming empty.
    return folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
}

bool CFileFindEx::FindFile(const std::string& path, const std::string& includeMasks, const std::string& excludeMasks,
                           bool regularExpressions)
{
    m_entries.clear();
    m_current = 0;
    m_lookAhead = 0;
    if (path.empty())
        return false;
    m_includeMasks = includeMasks;
    m_excludeMasks = excludeMasks;
    m_regularExpressions = regularExpressions;

    // A folder is listed under its own name even when that name holds "*" or
    // "?": both are ordinary characters in Linux names.
    const bool isFolder = IsExistingFolder(path);
    // Masks apply only to a listed folder: a path named directly is reported even when its name
    // fails them.
    m_filtering = isFolder && !(includeMasks.empty() && excludeMasks.empty());
    ParseMasks();
    if (isFolder) {
        const std::string folder = RemoveFileSpec(MakeFolderWildcard(path));
        m_folder = WithTrailingSeparator(folder);
        if (!ReadDirectory(folder, m_entries))
            return false;
    } else {
        auto entry = ReadEntry(path);
        if (!entry)
            return false;
        m_folder = WithTrailingSeparator(RemoveFileSpec(path));
        m_entries.push_back(std::move(*entry));
    }
    // Only the look-ahead moves here; the current entry stays at index 0 until the first
    // FindNextFile makes the first accepted entry current.
    return AdvanceLookAhead(0);
}

bool CFileFindEx::FindInEntries(const std::string& folder, std::vector<DirectoryEntry> entries,
                                const std::string& includeMasks, const std::string& excludeMasks,
                                bool regularExpressions)
{
    m_entries = std::move(entries);
    m_current = 0;
    m_lookAhead = 0;
    m_includeMasks = includeMasks;
    m_excludeMasks = excludeMasks;
    m_regularExpressions = regularExpressions;
    m_filtering = !(includeMasks.empty() && excludeMasks.empty());
    ParseMasks();
    m_folder = folder;
    return AdvanceLookAhead(0);
}

bool CFileFindEx::FindNextFile()
{
    // When nothing follows, AdvanceLookAhead leaves the look-ahead equal to the current entry, so
    // that entry stays readable after this returns false.
    m_current = m_lookAhead;
    return AdvanceLookAhead(m_current + 1);
}

bool CFileFindEx::AdvanceLookAhead(std::size_t from)
{
    // Each entry is tested once, when the look-ahead reaches it.
    for (std::size_t next = from; next < m_entries.size(); ++next) {
        if (EntryPasses(m_entries[next])) {
            m_lookAhead = next;
            return true;
        }
    }
    return false;
}

const DirectoryEntry& CFileFindEx::Current() const
{
    static const DirectoryEntry kNoEntry;
    // With an empty list, the accessors read a default entry instead of indexing past the end.
    return m_current < m_entries.size() ? m_entries[m_current] : kNoEntry;
}

bool CFileFindEx::MatchesMasks()
{
    return m_lookAhead < m_entries.size() && EntryPasses(m_entries[m_lookAhead]);
}

bool CFileFindEx::EntryPasses(const DirectoryEntry& entry)
{
    if (!m_filtering)
        return true;
    // Folders pass whatever their names; only files are tested against the masks.
    if (entry.IsFolder())
        return true;
    // An empty include list accepts every name, but an include list whose patterns all failed to
    // parse accepts none.
    const bool included = m_patterns->include.empty() || PassesPatterns(m_patterns->include, entry.name);
    // The exclude patterns are tested whatever the include patterns said.
    const bool excluded = PassesPatterns(m_patterns->exclude, entry.name);
    return included && !excluded;
}

bool CFileFindEx::PassesPatterns(const std::vector<ClMaskPatterns::Pattern>& patterns, const std::string& name)
{
    for (const auto& pattern : patterns) {
        // This ends as the result of the pattern tested last, which is what GetLastErrorText
        // reports.
        m_lastParseResult = pattern.parseResult;
        if (pattern.parseResult != kRegexOk) {
            // A broken pattern is reported and skipped, and the rest of the list is still tried.
            ReportParseFailure(pattern);
            continue;
        }
        if (pattern.regex.Match(name))
            return true;
    }
    return false;
}

void CFileFindEx::ReportParseFailure(const ClMaskPatterns::Pattern& pattern)
{
    // Shown for every file tested against the pattern, when the owner asks for
    // it: a scan tells each broken mask once itself and sets no handler.
    if (m_showMessageBox)
        m_showMessageBox(FormatRegexError(pattern), MB_OK);
}

void CFileFindEx::ParseMasks()
{
    // The held set is reused only when it was built for the same two texts and mode; otherwise a
    // new set replaces this finder's pointer, and any other holder keeps its own.
    if (m_patterns && m_patterns->IsFor(m_includeMasks, m_excludeMasks, m_regularExpressions))
        return;
    auto patterns = std::make_shared<ClMaskPatterns>();
    patterns->includeMasks = m_includeMasks;
    patterns->excludeMasks = m_excludeMasks;
    patterns->regularExpressions = m_regularExpressions;
    patterns->include = BuildPatterns(m_includeMasks);
    patterns->exclude = BuildPatterns(m_excludeMasks);
    m_patterns = std::move(patterns);
}

std::vector<ClMaskPatterns::Pattern> CFileFindEx::BuildPatterns(const std::string& maskText)
{
    std::vector<ClMaskPatterns::Pattern> patterns;
    if (maskText.empty())
        return patterns;
    // The loop stops at the first empty token, so "a||b" yields only "a" and a trailing "|" adds
    // nothing.
    for (std::string token = GetFirstMask(maskText); !token.empty(); token = GetNextMask()) {
        ClMaskPatterns::Pattern pattern;
        pattern.text = m_regularExpressions ? token : WildcardToRegex(token);
        pattern.parseResult = pattern.regex.Parse(pattern.text, false);
        patterns.push_back(std::move(pattern));
    }
    return patterns;
}

std::string CFileFindEx::GetFirstMask(const std::string& list)
{
    m_splitText = list;
    m_splitPosition = -1;
    // An empty list yields "*", but BuildPatterns never passes one, since it returns early on
    // empty text.
    if (list.empty())
        return "*";
    const auto bar = list.find('|');
    if (bar == std::string::npos)
        return list;
    // The position indexes m_splitText just past the bar; -1 means no tokens remain.
    m_splitPosition = static_cast<std::ptrdiff_t>(bar + 1);
    return list.substr(0, bar);
}

std::string CFileFindEx::GetNextMask()
{
    if (m_splitPosition < 0)
        return {};
    const std::string rest = m_splitText.substr(static_cast<std::size_t>(m_splitPosition));
    const auto bar = rest.find('|');
    if (bar == std::string::npos) {
        m_splitPosition = -1;
        return rest;
    }
    // For "a|b|c" the first call sets the position to 2; here rest is "b|c" and bar is 1, so the
    // position becomes 4 and "b" is returned; the next call returns "c" and sets -1.
    m_splitPosition += static_cast<std::ptrdiff_t>(bar + 1);
    return rest.substr(0, bar);
}

std::string CFileFindEx::WildcardToRegex(const std::string& mask) const
{
    std::string pattern = "^";
    for (const char ch : mask) {
        switch (ch) {
        case '*':
            // With "^" and "$" the mask must match the whole name, so "*.txt" becomes
            // "^.*?\.txt$"; other characters such as "+" or "[" pass through with their
            // regular-expression meaning.
            pattern += ".*?";
            break;
        case '.':
            pattern += "\\.";
            break;
        case '?':
            pattern += '.';
            break;
        default:
            pattern += ch;
            break;
        }
    }
    pattern += '$';
    return pattern;
}
