#include "app/ConfigFile.h"

#include "app/FileFilterMask.h"
#include "engine/TextHelpers.h"
#include "platform/Utf8Text.h"

#include <algorithm>
#include <climits>

namespace {

// PATH_MAX counts the closing NUL.
constexpr std::size_t kLongestPathBytes = PATH_MAX - 1;

// Keys are compared without case: index them in one case.
std::string IndexKey(std::string_view key)
{
    return ToLowerAscii(Trim(key));
}

} // namespace

bool FitsPathLimit(std::string_view value)
{
    return value.size() <= kLongestPathBytes;
}

std::string WithoutOverlongMasks(const std::string& filterText)
{
    if (FitsPathLimit(filterText))
        return filterText;
    std::vector<std::string> kept = SplitMasks(filterText);
    std::erase_if(kept, [](const std::string& mask) { return !FitsPathLimit(mask); });
    return JoinTexts(kept, ";");
}

// A column is a character, so a name in UTF-8 is neither cut inside a
// character nor counted by its bytes.
std::string FitToColumns(const std::string& text, std::size_t columns)
{
    std::size_t end = 0;
    std::size_t used = 0;
    for (; end < text.size() && used < columns; ++used)
        end += Utf8CharacterLength(text, end);
    return text.substr(0, end) + std::string(columns - used, ' ');
}

ClConfigLines::ClConfigLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        AddLine(line);
}

void ClConfigLines::AddLine(std::string_view line)
{
    ++m_lineCount;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return;
    // emplace keeps the first value of a key that occurs again.
    m_firstValues.emplace(IndexKey(line.substr(0, equals)), Trim(line.substr(equals + 1)));
}

const std::string* ClConfigLines::Find(std::string_view key) const
{
    const auto found = m_firstValues.find(IndexKey(key));
    return found == m_firstValues.end() ? nullptr : &found->second;
}

std::vector<int> ClConfigLines::StoredIndices(std::string_view prefix) const
{
    const std::string wanted = ToLowerAscii(prefix);
    std::vector<int> indices;
    for (const auto& entry : m_firstValues) {
        if (!entry.first.starts_with(wanted))
            continue;
        if (const auto index = ParseIndex(std::string_view(entry.first).substr(wanted.size())))
            indices.push_back(*index);
    }
    std::sort(indices.begin(), indices.end());
    return indices;
}

std::string FindConfigValue(const ClConfigLines& lines, const std::string& key, const std::string& defaultValue)
{
    const std::string* value = lines.Find(key);
    return value ? *value : defaultValue;
}
