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
#include <initializer_list>
#include <iterator>
#include <string_view>

namespace {

// The header box is this many columns wide: every framed line starts with "*", ends with "*" in
// the last column, and holds 62 columns of blanks or text between them.
constexpr std::size_t kBoxWidth = 64;

// Fits the value to valueColumns, then pads with blanks so the closing "*" lands in column 64. For
// "* APP VER  : " (13 characters) and 20 columns: blanks = 64 - 1 - 13 - 20 = 30, giving 13 + 20 +
// 30 + 1 = 64. The label's length plus valueColumns must stay at most 63; the user line uses
// exactly that, with 13 + 50 leaving no blanks.
std::string BoxLine(const std::string& label, const std::string& value, std::size_t valueColumns)
{
    const std::size_t blanks = kBoxWidth - 1 - label.size() - valueColumns;
    return label + FitToColumns(value, valueColumns) + std::string(blanks, ' ') + "*\n";
}

// The title in the header box, between its frame of "*" and blanks.
std::string HeaderTitle()
{
    // Both the writer and IsHeaderTitle take the title from here, so a header the program writes
    // is always recognised when read back.
    return ToUpperAscii(kProductName) + " CONFIGURATION FILE";
}

// With 18 and 17 blanks inside the frame, the title line reaches exactly 64 columns only when the
// title is 64 - 2 - 35 = 27 characters long. The header ends with a blank line before the first
// key.
void WriteHeader(ClTextArchive& archive)
{
    const std::string border = std::string(kBoxWidth, '*') + "\n";
    archive.WriteString(border);
    archive.WriteString("*" + std::string(18, ' ') + HeaderTitle() + std::string(17, ' ') + "*\n");
    archive.WriteString("*" + std::string(kBoxWidth - 2, ' ') + "*\n");
    archive.WriteString(BoxLine("* APP VER  : ", GetProductVersion(), 20));
    archive.WriteString(BoxLine("* FILE VER : ", kConfigFileVersion, 22));
    // This format always gives 19 characters (10 for the date, a blank, 8 for the time), which is
    // why the value gets 19 columns.
    archive.WriteString(BoxLine("* DATE     : ", ClDateTime::Now().Format("%m/%d/%Y %H:%M:%S"), 19));
    archive.WriteString(BoxLine("* USER     : ", GetCurrentUserName(), 50));
    archive.WriteString(border);
    archive.WriteString("\n");
}

// The keys of the file's body, in the order the file writes them. Each is
// spelled once, in kSetUpKeys: the writer, the reader and the test whether a
// file holds a set-up at all take them from there.
enum class SetUpKey : std::size_t {
    Checksum,
    IncludeFolderCount,
    IncludeFolder,
    ExcludeFolderCount,
    ExcludeFolder,
    SystemFolderCount,
    SystemFolder,
    MinimumSizeOn,
    MinimumSize,
    MinimumSizeUnit,
    MaximumSizeOn,
    MaximumSize,
    MaximumSizeUnit,
    IncludeMaskCount,
    IncludeMaskName,
    IncludeMaskFilter,
    IncludeMaskSelection,
    ExcludeMaskCount,
    ExcludeMaskName,
    ExcludeMaskFilter,
    ExcludeMaskSelection,
};

// One row of the key table: the key, its spelling in the file, and whether list items append an
// index to it.
struct ClSetUpKeyText {
    SetUpKey key;
    std::string_view text;
    // The key of a list's item: the item's index follows it ("Scan Include Folder 0").
    bool indexed;
};

// The spellings of indexed keys end in a blank, so that KeyText appends the index after it.
// StoredIndices and the test for a set-up look them up with that same trailing blank.
constexpr ClSetUpKeyText kSetUpKeys[] = {
    {SetUpKey::Checksum, "Checksum", false},
    {SetUpKey::IncludeFolderCount, "Scan Include Folder Count", false},
    {SetUpKey::IncludeFolder, "Scan Include Folder ", true},
    {SetUpKey::ExcludeFolderCount, "Scan Exclude Folder Count", false},
    {SetUpKey::ExcludeFolder, "Scan Exclude Folder ", true},
    {SetUpKey::SystemFolderCount, "Scan System Folder Count", false},
    {SetUpKey::SystemFolder, "Scan System Folder ", true},
    {SetUpKey::MinimumSizeOn, "Minimum Size Filter Enabled", false},
    {SetUpKey::MinimumSize, "Minimum Size", false},
    {SetUpKey::MinimumSizeUnit, "Minimum Size Unit", false},
    {SetUpKey::MaximumSizeOn, "Maximum Size Filter Enabled", false},
    {SetUpKey::MaximumSize, "Maximum Size", false},
    {SetUpKey::MaximumSizeUnit, "Maximum Size Unit", false},
    {SetUpKey::IncludeMaskCount, "Include Mask Count", false},
    {SetUpKey::IncludeMaskName, "Include Mask Name ", true},
    {SetUpKey::IncludeMaskFilter, "Include Mask Filter ", true},
    {SetUpKey::IncludeMaskSelection, "Include Mask Filter Selection ", true},
    {SetUpKey::ExcludeMaskCount, "Exclude Mask Count", false},
    {SetUpKey::ExcludeMaskName, "Exclude Mask Name ", true},
    {SetUpKey::ExcludeMaskFilter, "Exclude Mask Filter ", true},
    {SetUpKey::ExcludeMaskSelection, "Exclude Mask Filter Selection ", true},
};

// The table is looked up by the key's value: each row must stand at its key's place.
constexpr bool EveryKeyAtItsPlace()
{
    // Checks at compile time that each row's key equals its position. Without this, indexing by
    // key value would fetch another key's spelling.
    for (std::size_t i = 0; i < std::size(kSetUpKeys); ++i) {
        if (static_cast<std::size_t>(kSetUpKeys[i].key) != i)
            return false;
    }
    // Ties the table's length to the last enumerator, so a key added to the end of SetUpKey
    // without a row fails to compile.
    return std::size(kSetUpKeys) == static_cast<std::size_t>(SetUpKey::ExcludeMaskSelection) + 1;
}
static_assert(EveryKeyAtItsPlace(), "kSetUpKeys lists every key once, in the order of SetUpKey");

std::string KeyText(SetUpKey key)
{
    // Indexes the table directly by the key's value, which is correct only because of the
    // static_assert above.
    return std::string(kSetUpKeys[static_cast<std::size_t>(key)].text);
}

// The key of a list's item `index`.
std::string KeyText(SetUpKey key, int index)
{
    // For example, IncludeFolder and 3 give "Scan Include Folder 3".
    return KeyText(key) + IntToString(index);
}

// The count key and item key of one folder list, so its writer and reader always use the same
// pair.
struct ClFolderListKeys {
    SetUpKey count;
    SetUpKey item;
};

constexpr ClFolderListKeys kIncludeFolderKeys{SetUpKey::IncludeFolderCount, SetUpKey::IncludeFolder};
constexpr ClFolderListKeys kExcludeFolderKeys{SetUpKey::ExcludeFolderCount, SetUpKey::ExcludeFolder};
constexpr ClFolderListKeys kSystemFolderKeys{SetUpKey::SystemFolderCount, SetUpKey::SystemFolder};

// The four keys of one filter list. Each filter takes three lines, name, masks and selection, all
// sharing one index.
struct ClFilterListKeys {
    SetUpKey count;
    SetUpKey name;
    SetUpKey filter;
    SetUpKey selection;
};

constexpr ClFilterListKeys kIncludeFilterKeys{SetUpKey::IncludeMaskCount, SetUpKey::IncludeMaskName,
                                              SetUpKey::IncludeMaskFilter, SetUpKey::IncludeMaskSelection};
constexpr ClFilterListKeys kExcludeFilterKeys{SetUpKey::ExcludeMaskCount, SetUpKey::ExcludeMaskName,
                                              SetUpKey::ExcludeMaskFilter, SetUpKey::ExcludeMaskSelection};

void WriteValue(ClTextArchive& archive, const std::string& key, const std::string& value)
{
    // A value containing a line break would split this line. OnSaveDocument asks ReasonNotWritable
    // first, so such text is never written.
    archive.WriteString(key + " = " + value + "\n");
}

std::string FlagText(bool on)
{
    // Must match ReadFlag, which treats only "True" as on.
    return on ? "True" : "False";
}

void WriteFolders(ClTextArchive& archive, const ClFolderListKeys& keys, const std::vector<std::string>& folders)
{
    // The count comes first, then items 0 to count - 1, so a file written here holds every index
    // below its count.
    WriteValue(archive, KeyText(keys.count), IntToString(static_cast<int>(folders.size())));
    for (std::size_t i = 0; i < folders.size(); ++i)
        WriteValue(archive, KeyText(keys.item, static_cast<int>(i)), folders[i]);
}

void WriteFilters(ClTextArchive& archive, const ClFilterListKeys& keys, const ClFileFilterList& filters)
{
    WriteValue(archive, KeyText(keys.count), IntToString(static_cast<int>(filters.size())));
    for (std::size_t i = 0; i < filters.size(); ++i) {
        const int index = static_cast<int>(i);
        WriteValue(archive, KeyText(keys.name, index), filters[i].GetName());
        WriteValue(archive, KeyText(keys.filter, index), filters[i].GetFilters());
        WriteValue(archive, KeyText(keys.selection, index), FlagText(filters[i].m_selected));
    }
}

// The indices of the items of a list that the file holds below its count, in
// index order: the work follows what the file holds, whatever count it claims.
std::vector<int> ItemsBelowCount(const ClConfigLines& lines, int count, std::initializer_list<SetUpKey> itemKeys)
{
    // Collects, for each item key, the stored indices below count, then merges them, sorts them
    // and drops duplicates. lower_bound requires StoredIndices to be ascending. For example, with
    // count 3, names at 0, 2, 5 and masks at 1, 2, the result is 0, 1, 2.
    std::vector<int> indices;
    for (const SetUpKey key : itemKeys) {
        const std::vector<int> stored = lines.StoredIndices(KeyText(key));
        indices.insert(indices.end(), stored.begin(), std::lower_bound(stored.begin(), stored.end(), count));
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

bool ReadFlag(const ClConfigLines& lines, const std::string& key)
{
    // A missing key, or any text other than exactly "True", reads as off.
    return FindConfigValue(lines, key, "False") == "True";
}

int ReadCount(const ClConfigLines& lines, SetUpKey key)
{
    // A missing count reads as 0, and so does text that StringToInt turns into 0.
    return StringToInt(FindConfigValue(lines, KeyText(key), "0"));
}

void ReadFolders(const ClConfigLines& lines, const ClFolderListKeys& keys, std::vector<std::string>& folders)
{
    // The list is cleared first, so a file with no items for it leaves it empty. Items are
    // trimmed, and empty ones or ones over the path limit are dropped, which can leave fewer
    // folders than the count says.
    folders.clear();
    for (const int i : ItemsBelowCount(lines, ReadCount(lines, keys.count), {keys.item})) {
        std::string folder = Trim(FindConfigValue(lines, KeyText(keys.item, i), ""));
        if (!folder.empty() && FitsPathLimit(folder))
            folders.push_back(std::move(folder));
    }
}

template <typename AddFilter>
void ReadFilters(const ClConfigLines& lines, const ClFilterListKeys& keys, ClFileFilterList& filters,
                 AddFilter addFilter)
{
    const int count = ReadCount(lines, keys.count);
    // A missing, zero or negative count leaves the current filters as they are; folder lists, by
    // contrast, are always replaced. Existing filters are deleted only once a positive count is
    // seen.
    if (count <= 0)
        return;
    DeleteAllFilters(filters);
    for (const int i :
         FilterIndicesToRead(count, ItemsBelowCount(lines, count, {keys.name, keys.filter, keys.selection}))) {
        // A missing name or mask line reads as empty text, and a missing selection reads as off.
        // The masks pass through WithoutOverlongMasks first.
        addFilter(FindConfigValue(lines, KeyText(keys.name, i), ""),
                  WithoutOverlongMasks(FindConfigValue(lines, KeyText(keys.filter, i), "")),
                  ReadFlag(lines, KeyText(keys.selection, i)));
    }
}

bool IsHeaderTitle(std::string_view line)
{
    // Accepts the title with any framing of "*", blanks and tabs, and in any case, but only on a
    // line no wider than the box.
    return line.size() <= kBoxWidth && ToUpperAscii(Trim(line, "* \t")) == HeaderTitle();
}

// True when the lines hold at least one key of the file's table: any other
// file (a photo, random bytes, some other program's settings) is not a set-up,
// and reading it would only empty the user's lists.
bool HoldsAnySetUpKey(const ClConfigLines& lines)
{
    return std::any_of(std::begin(kSetUpKeys), std::end(kSetUpKeys), [&lines](const ClSetUpKeyText& key) {
        // An indexed key counts as present when any numbered item exists, since its bare spelling
        // (with its trailing blank) is never a key by itself.
        return key.indexed ? !lines.StoredIndices(key.text).empty() : lines.Find(key.text) != nullptr;
    });
}

// The name with its line breaks shown as "\r" and "\n", so that a message can
// name it on one line.
std::string WithVisibleLineBreaks(const std::string& text)
{
    std::string shown;
    // Each CR or LF becomes two visible characters, for example "a\nb" is shown as a, backslash,
    // n, b.
    for (const char c : text)
        shown += c == '\r' ? "\\r" : c == '\n' ? "\\n" : std::string(1, c);
    return shown;
}

} // namespace

bool ClKelvaronDoc::Serialize(ClTextArchive& archive)
{
    // Reading can reject the text and return false; writing always returns true.
    if (!archive.IsStoring())
        return ReadConfiguration(archive);
    WriteConfiguration(archive);
    return true;
}

// Writes the body in the order of SetUpKey. The checksum, sizes and units come from the app
// settings, the folders from this document, and the filters from the filter store, so one file
// carries the state of all three.
void ClKelvaronDoc::WriteConfiguration(ClTextArchive& archive) const
{
    const ClAppSettings& settings = GetAppSettings();
    const ClFileFilterStore& store = GetFileFilterStore();
    WriteHeader(archive);
    WriteValue(archive, KeyText(SetUpKey::Checksum), IntToString(settings.m_checksumMethod));
    WriteFolders(archive, kIncludeFolderKeys, m_includeFolders);
    WriteFolders(archive, kExcludeFolderKeys, m_excludeFolders);
    WriteFolders(archive, kSystemFolderKeys, m_protectFolders);
    WriteValue(archive, KeyText(SetUpKey::MinimumSizeOn), FlagText(settings.m_minSizeEnabled));
    WriteValue(archive, KeyText(SetUpKey::MinimumSize), UInt64ToString(settings.m_minSize));
    WriteValue(archive, KeyText(SetUpKey::MinimumSizeUnit), settings.GetMinSizeUnit());
    WriteValue(archive, KeyText(SetUpKey::MaximumSizeOn), FlagText(settings.m_maxSizeEnabled));
    WriteValue(archive, KeyText(SetUpKey::MaximumSize), UInt64ToString(settings.m_maxSize));
    WriteValue(archive, KeyText(SetUpKey::MaximumSizeUnit), settings.GetMaxSizeUnit());
    WriteFilters(archive, kIncludeFilterKeys, store.m_includeFilters);
    WriteFilters(archive, kExcludeFilterKeys, store.m_excludeFilters);
}

// Returns the empty string when every folder and filter can be written. Otherwise it returns a
// message naming the first one found with a line break: folders before filters, and include before
// exclude.
std::string ClKelvaronDoc::ReasonNotWritable() const
{
    // Each folder and filter is one "key = value" line: a line break in its text
    // would end the line early and read back as another item, or as another key.
    const auto hasLineBreak = [](const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; };
    // Checks the include, exclude and system folder lists in that order.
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
    // Every line is collected before anything is assigned, so a rejected file changes no setting.
    for (std::string line; archive.ReadString(line);) {
        // The header title may appear on any line, not only near the top.
        headerSeen = headerSeen || IsHeaderTitle(line);
        lines.AddLine(line);
    }
    // A file the program wrote always has its header; a hand-written one at
    // least one key. Anything else is left alone, and so is the set-up.
    if (!headerSeen && !HoldsAnySetUpKey(lines))
        return false;

    ClAppSettings& settings = GetAppSettings();
    // A missing checksum key falls back to kMethodConfigurationDefault, not to 0.
    settings.m_checksumMethod =
        StringToInt(FindConfigValue(lines, KeyText(SetUpKey::Checksum), IntToString(kMethodConfigurationDefault)));
    ReadFolders(lines, kIncludeFolderKeys, m_includeFolders);
    ReadFolders(lines, kExcludeFolderKeys, m_excludeFolders);
    ReadFolders(lines, kSystemFolderKeys, m_protectFolders);
    settings.m_minSizeEnabled = ReadFlag(lines, KeyText(SetUpKey::MinimumSizeOn));
    // A missing size reads as 0, and a missing unit reads as "B".
    settings.m_minSize = StringToUInt64(FindConfigValue(lines, KeyText(SetUpKey::MinimumSize), "0"));
    settings.SetMinSizeUnit(FindConfigValue(lines, KeyText(SetUpKey::MinimumSizeUnit), "B"));
    settings.m_maxSizeEnabled = ReadFlag(lines, KeyText(SetUpKey::MaximumSizeOn));
    settings.m_maxSize = StringToUInt64(FindConfigValue(lines, KeyText(SetUpKey::MaximumSize), "0"));
    settings.SetMaxSizeUnit(FindConfigValue(lines, KeyText(SetUpKey::MaximumSizeUnit), "B"));

    ClFileFilterStore& store = GetFileFilterStore();
    // Filters are added through the store's own methods, so the store's rules for adding a filter
    // apply to filters read from a file too.
    ReadFilters(lines, kIncludeFilterKeys, store.m_includeFilters,
                [&store](const std::string& name, const std::string& text, bool selected) {
                    store.AddIncludeFilter(name, text, selected);
                });
    ReadFilters(lines, kExcludeFilterKeys, store.m_excludeFilters,
                [&store](const std::string& name, const std::string& text, bool selected) {
                    store.AddExcludeFilter(name, text, selected);
                });

    // Reading a file is not a change by the user: the views are refreshed and the modified flag is
    // cleared, so closing right after opening asks nothing.
    UpdateAllViews(nullptr, 0, nullptr);
    SetModifiedFlag(false);
    return true;
}
