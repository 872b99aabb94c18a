#pragma once
// Looking up values in the lines of a configuration file: "key = value" lines,
// keys compared trimmed and in any case, the first occurrence of a key counting.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class ClConfigLines {
public:
    ClConfigLines() = default;
    // Indexes the lines once, so that each look-up costs the same whatever the
    // file holds. Lines without "=" are kept out of the index.
    explicit ClConfigLines(const std::vector<std::string>& lines);

    // Indexes one more line, as a file is read: nothing of a line without "="
    // is kept, so blank or binary lines cost no memory.
    void AddLine(std::string_view line);

    std::size_t GetLineCount() const { return m_lineCount; }
    // The indices i, ascending, for which a key `prefix` + i is present (any
    // case, i in decimal without leading zeros, as the file writes it). Lets a
    // reader visit only the items the file holds, whatever count it claims.
    std::vector<int> StoredIndices(std::string_view prefix) const;
    // The trimmed text after the first "=" of the first line whose key equals
    // `key` (trimmed, any case); null when no line has that key.
    const std::string* Find(std::string_view key) const;

private:
    std::unordered_map<std::string, std::string> m_firstValues;
    std::size_t m_lineCount = 0;
};

// False for a folder or mask longer than the longest path the system takes:
// such a value names nothing that could be opened, and a file that carries one
// would only cost time and memory wherever it is shown. Readers drop it.
bool FitsPathLimit(std::string_view value);

// The filter text without the masks (pieces between ";") that do not fit the
// path limit; a text within the limit comes back unchanged.
std::string WithoutOverlongMasks(const std::string& filterText);

// The value of `key` in the lines, or `defaultValue` unchanged when no line has it.
std::string FindConfigValue(const ClConfigLines& lines, const std::string& key, const std::string& defaultValue);

// The text cut or padded with blanks to `columns` columns, as the header box of
// the file lays out its fields.
std::string FitToColumns(const std::string& text, std::size_t columns);
