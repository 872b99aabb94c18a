// The configuration file: the scan set-up written as "key = value" lines under
// a header box, and read back by key.

#include "app/KelvaronDoc.h"

#include "app/AppSettings.h"
#include "app/ConfigFile.h"
#include "app/FileFilterStore.h"
#include "app/ProductInfo.h"
#include "app/SystemFolders.h"
#include "app/TextArchive.h"
#include "engine/ComparisonMethods.h"
#include "engine/DateTime.h"
#include "engine/TextHelpers.h"

#include <algorithm>

namespace {

constexpr std::size_t kBoxWidth = 64;

std::string BoxLine(const std::string& label, const std::string& value, std::size_t valueColumns)
{
    const std::size_t blanks = kBoxWidth - 1 - label.size() - valueColumns;
    return label + FitToColumns(value, valueColumns) + std::string(blanks, ' ') + "*\n";
}

// The title in the header box, between its frame of "*" and blanks.
std::string HeaderTitle()
{
    return ToUpperAscii(kProductName) + " CONFIGURATION FILE";
}

void WriteHeader(ClTextArchive& archive)
{
    const std::string border = std::string(kBoxWidth, '*') + "\n";
    archive.WriteString(border);
    archive.WriteString("*" + std::string(18, ' ') + HeaderTitle() + std::string(17, ' ') + "*\n");
    archive.WriteString("*" + std::string(kBoxWidth - 2, ' ') + "*\n");
    archive.WriteString(BoxLine("* APP VER  : ", GetProductVersion(), 20));
    archive.WriteString(BoxLine("* FILE VER : ", kConfigFileVersion, 22));
    archive.WriteString(BoxLine("* DATE     : ", ClDateTime::Now().Format("%m/%d/%Y %H:%M:%S"), 19));
    archive.WriteString(BoxLine("* USER     : ", GetCurrentUserName(), 50));
    archive.WriteString(border);
    archive.WriteString("\n");
}

void WriteValue(ClTextArchive& archive, const std::string& key, const std::string& value)
{
    archive.WriteString(key + " = " + value + "\n");
}

std::string FlagText(bool on)
{
    return on ? "True" : "False";
}

void WriteFolders(ClTextArchive& archive, const std::string& countKey, const std::string& itemKey,
                  const std::vector<std::string>& folders)
{
    WriteValue(archive, countKey, IntToString(static_cast<int>(folders.size())));
    for (std::size_t i = 0; i < folders.size(); ++i)
        WriteValue(archive, itemKey + IntToString(static_cast<int>(i)), folders[i]);
}

void WriteFilters(ClTextArchive& archive, const std::string& prefix, const ClFileFilterList& filters)
{
    WriteValue(archive, prefix + " Mask Count", IntToString(static_cast<int>(filters.size())));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const std::string index = IntToString(static_cast<int>(i));
        WriteValue(archive, prefix + " Mask Name " + index, filters[i].GetName());
        WriteValue(archive, prefix + " Mask Filter " + index, filters[i].GetFilters());
        WriteValue(archive, prefix + " Mask Filter Selection " + index, FlagText(filters[i].m_selected));
    }
}

// The indices of the items of a list that the file holds below its count, in
// index order: the work follows what the file holds, whatever count it claims.
std::vector<int> ItemsBelowCount(const ClConfigLines& lines, int count, const std::vector<std::string>& itemPrefixes)
{
    std::vector<int> indices;
    for (const std::string& prefix : itemPrefixes) {
        const std::vector<int> stored = lines.StoredIndices(prefix);
        indices.insert(indices.end(), stored.begin(), std::lower_bound(stored.begin(), stored.end(), count));
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

bool ReadFlag(const ClConfigLines& lines, const std::string& key)
{
    return FindConfigValue(lines, key, "False") == "True";
}

int ReadCount(const ClConfigLines& lines, const std::string& key)
{
    return StringToInt(FindConfigValue(lines, key, "0"));
}

void ReadFolders(const ClConfigLines& lines, const std::string& countKey, const std::string& itemKey,
                 std::vector<std::string>& folders)
{
    folders.clear();
    for (const int i : ItemsBelowCount(lines, ReadCount(lines, countKey), {itemKey})) {
        std::string folder = Trim(FindConfigValue(lines, itemKey + IntToString(i), ""));
        if (!folder.empty() && FitsPathLimit(folder))
            folders.push_back(std::move(folder));
    }
}

template <typename AddFilter>
void ReadFilters(const ClConfigLines& lines, const std::string& prefix, ClFileFilterList& filters, AddFilter addFilter)
{
    const int count = ReadCount(lines, prefix + " Mask Count");
    if (count <= 0)
        return;
    DeleteAllFilters(filters);
    const std::vector<std::string> itemPrefixes = {prefix + " Mask Name ", prefix + " Mask Filter ",
                                                   prefix + " Mask Filter Selection "};
    for (const int i : FilterIndicesToRead(count, ItemsBelowCount(lines, count, itemPrefixes))) {
        const std::string index = IntToString(i);
        addFilter(FindConfigValue(lines, prefix + " Mask Name " + index, ""),
                  WithoutOverlongMasks(FindConfigValue(lines, prefix + " Mask Filter " + index, "")),
                  ReadFlag(lines, prefix + " Mask Filter Selection " + index));
    }
}

bool IsHeaderTitle(std::string_view line)
{
    return line.size() <= kBoxWidth && ToUpperAscii(Trim(line, "* \t")) == HeaderTitle();
}

// True when the lines hold at least one key of the file's table: any other
// file (a photo, random bytes, some other program's settings) is not a set-up,
// and reading it would only empty the user's lists.
bool HoldsAnySetUpKey(const ClConfigLines& lines)
{
    static const char* const singleKeys[] = {"Checksum",
                                             "Scan Include Folder Count",
                                             "Scan Exclude Folder Count",
                                             "Scan System Folder Count",
                                             "Minimum Size Filter Enabled",
                                             "Minimum Size",
                                             "Minimum Size Unit",
                                             "Maximum Size Filter Enabled",
                                             "Maximum Size",
                                             "Maximum Size Unit",
                                             "Include Mask Count",
                                             "Exclude Mask Count"};
    static const char* const itemPrefixes[] = {
        "Scan Include Folder ", "Scan Exclude Folder ", "Scan System Folder ",
        "Include Mask Name ",   "Include Mask Filter ", "Include Mask Filter Selection ",
        "Exclude Mask Name ",   "Exclude Mask Filter ", "Exclude Mask Filter Selection "};
    return std::any_of(std::begin(singleKeys), std::end(singleKeys),
                       [&lines](const char* key) { return lines.Find(key) != nullptr; }) ||
        std::any_of(std::begin(itemPrefixes), std::end(itemPrefixes),
                    [&lines](const char* prefix) { return !lines.StoredIndices(prefix).empty(); });
}

// The name with its line breaks shown as "\r" and "\n", so that a message can
// name it on one line.
std::string WithVisibleLineBreaks(const std::string& text)
{
    std::string shown;
    for (const char c : text)
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return shown;
}

} // namespace

bool ClKelvaronDoc::Serialize(ClTextArchive& archive)
{
    if (!archive.IsStoring())
        return ReadConfiguration(archive);
    WriteConfiguration(archive);
    return true;
}

void ClKelvaronDoc::WriteConfiguration(ClTextArchive& archive) const
{
    const ClAppSettings& settings = GetAppSettings();
    const ClFileFilterStore& store = GetFileFilterStore();
    WriteHeader(archive);
    WriteValue(archive, "Checksum", IntToString(settings.m_checksumMethod));
    WriteFolders(archive, "Scan Include Folder Count", "Scan Include Folder ", m_includeFolders);
    WriteFolders(archive, "Scan Exclude Folder Count", "Scan Exclude Folder ", m_excludeFolders);
    WriteFolders(archive, "Scan System Folder Count", "Scan System Folder ", m_protectFolders);
    WriteValue(archive, "Minimum Size Filter Enabled", FlagText(settings.m_minSizeEnabled));
    WriteValue(archive, "Minimum Size", UInt64ToString(settings.m_minSize));
    WriteValue(archive, "Minimum Size Unit", settings.GetMinSizeUnit());
    WriteValue(archive, "Maximum Size Filter Enabled", FlagText(settings.m_maxSizeEnabled));
    WriteValue(archive, "Maximum Size", UInt64ToString(settings.m_maxSize));
    WriteValue(archive, "Maximum Size Unit", settings.GetMaxSizeUnit());
    WriteFilters(archive, "Include", store.m_includeFilters);
    WriteFilters(archive, "Exclude", store.m_excludeFilters);
}

std::string ClKelvaronDoc::ReasonNotWritable() const
{
    // Each folder and filter is one "key = value" line: a line break in its text
    // would end the line early and read back as another item, or as another key.
    const auto hasLineBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    for (const auto* folders : {&m_includeFolders, &m_excludeFolders, &m_protectFolders})
        for (const std::string& folder : *folders)
            if (hasLineBreak(folder))
                return FormatText(
                    "The folder \"%s\" has a line break in its name, which a configuration file cannot hold.",
                    WithVisibleLineBreaks(folder).c_str());
    const ClFileFilterStore& store = GetFileFilterStore();
    for (const auto* filters : {&store.m_includeFilters, &store.m_excludeFilters})
        for (const ClFileFilterMask& filter : *filters)
            if (hasLineBreak(filter.GetName()) || hasLineBreak(filter.GetFilters()))
                return FormatText(
                    "The filter \"%s\" has a line break in its name or masks, which a configuration file cannot hold.",
                    WithVisibleLineBreaks(filter.GetName()).c_str());
    return {};
}

bool ClKelvaronDoc::ReadConfiguration(ClTextArchive& archive)
{
    ClConfigLines lines;
    bool headerSeen = false;
    for (std::string line; archive.ReadString(line);) {
        headerSeen = headerSeen || IsHeaderTitle(line);
        lines.AddLine(line);
    }
    // A file the program wrote always has its header; a hand-written one at
    // least one key. Anything else is left alone, and so is the set-up.
    if (!headerSeen && !HoldsAnySetUpKey(lines))
        return false;

    ClAppSettings& settings = GetAppSettings();
    settings.m_checksumMethod =
        StringToInt(FindConfigValue(lines, "Checksum", IntToString(kMethodConfigurationDefault)));
    ReadFolders(lines, "Scan Include Folder Count", "Scan Include Folder ", m_includeFolders);
    ReadFolders(lines, "Scan Exclude Folder Count", "Scan Exclude Folder ", m_excludeFolders);
    ReadFolders(lines, "Scan System Folder Count", "Scan System Folder ", m_protectFolders);
    settings.m_minSizeEnabled = ReadFlag(lines, "Minimum Size Filter Enabled");
    settings.m_minSize = StringToUInt64(FindConfigValue(lines, "Minimum Size", "0"));
    settings.SetMinSizeUnit(FindConfigValue(lines, "Minimum Size Unit", "B"));
    settings.m_maxSizeEnabled = ReadFlag(lines, "Maximum Size Filter Enabled");
    settings.m_maxSize = StringToUInt64(FindConfigValue(lines, "Maximum Size", "0"));
    settings.SetMaxSizeUnit(FindConfigValue(lines, "Maximum Size Unit", "B"));

    ClFileFilterStore& store = GetFileFilterStore();
    ReadFilters(lines, "Include", store.m_includeFilters,
                [&store](const std::string& name, const std::string& text, bool selected) {
                    store.AddIncludeFilter(name, text, selected);
                });
    ReadFilters(lines, "Exclude", store.m_excludeFilters,
                [&store](const std::string& name, const std::string& text, bool selected) {
                    store.AddExcludeFilter(name, text, selected);
                });

    UpdateAllViews(nullptr, 0, nullptr);
    SetModifiedFlag(false);
    return true;
}
