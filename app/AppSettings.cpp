/*
 * Keeps the program's settings in one object bound to a per-user settings file. The constructor
 * fills in defaults, partly from this system's folders; SetProfileInfo binds the file and section;
 * Load reads each value over its default. Save compares StoredForm, the settings grouped into
 * units that are written whole, against m_known, the form captured after Load or the last
 * successful save. It writes only the units that differ, so values another run saved meanwhile
 * stay. Keys dropped on reading for being too long collect in m_overlongKeys, and the next Save
 * removes them.
 */
#include "app/AppSettings.h"

#include "app/ConfigFile.h"
#include "app/FileFilterStore.h"
#include "app/ProductInfo.h"
#include "app/ProfileSection.h"
#include "app/SettingsStore.h"
#include "app/SystemFolders.h"
#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/Process.h"
#include "platform/SpecialFolders.h"

#include <algorithm>
#include <functional>

namespace {

// The settings file: $XDG_CONFIG_HOME/Orvantis/Kelvaron.conf.
constexpr const char* kOrganizationName = "Orvantis";
constexpr const char* kApplicationName = kProductName;

// Empty when no configuration folder is known, and SetProfileInfo then binds no store. The folder
// gets exactly one separator before the organization folder.
std::string SettingsFilePath()
{
    const std::string configFolder = UserConfigFolder();
    if (configFolder.empty())
        return {};
    return WithTrailingSeparator(configFolder) + kOrganizationName + "/" + kApplicationName + ".conf";
}

// The maker's web server. A reserved name until the real host is settled; every
// address can be overridden in the settings file.
constexpr const char* kMakerHost = "www.orvantis.example";

// Key of one item of a numbered list: prefix "ScanIncludeFolder" with index 2 gives
// "ScanIncludeFolder2".
std::string ItemKey(const std::string& prefix, int index)
{
    return prefix + IntToString(index);
}

// Strips every trailing '/', so the result has exactly one before the fixed report subfolders. An
// empty documents folder gives a path starting at the root.
std::string ReportFolderUnder(std::string documents)
{
    while (!documents.empty() && documents.back() == '/')
        documents.pop_back();
    return documents + "/Tessaryn/Reports/";
}

// Joins the scheme, the host and the path with the product code formatted into it, then lowercases
// the whole address. An empty scheme gives an address without one.
std::string MakerAddress(const std::string& scheme, const std::string& pathFormat)
{
    return ToLowerAscii(scheme + kMakerHost + FormatText(pathFormat.c_str(), kProductCode));
}

// Indices of the stored items below `count`, ascending: a count larger than what
// the file holds costs nothing.
std::vector<int> IndicesBelow(std::vector<int> indices, int count)
{
    // Expects the indices ascending, as lower_bound requires. A negative count is clamped to 0 and
    // so keeps nothing. Stored {0, 1, 5} with count 3 gives {0, 1}.
    indices.erase(std::lower_bound(indices.begin(), indices.end(), std::max(count, 0)), indices.end());
    return indices;
}

// Folders longer than any path are left out; their keys go to `overlongKeys`.
void AppendStoredFolders(const ClProfileSection& section, const std::string& countKey, const std::string& itemPrefix,
                         std::vector<std::string>& folders, std::vector<std::string>& overlongKeys)
{
    // A missing count reads as 0, so no item is read. Numbers missing between stored items are
    // skipped, not read as empty.
    const int count = section.ReadInt(countKey, 0);
    for (const int index : IndicesBelow(section.StoredIndices(itemPrefix), count)) {
        const std::string key = ItemKey(itemPrefix, index);
        const std::string folder = Trim(section.ReadString(key, ""));
        // An overlong folder is dropped and its key recorded so Save removes it. A blank folder is
        // dropped without recording its key.
        if (!FitsPathLimit(folder))
            overlongKeys.push_back(key);
        else if (!folder.empty())
            folders.push_back(folder);
    }
}

// Puts the count first, then the items numbered from 0. A list read from items 0, 3 and 7 is
// therefore written back as items 0, 1 and 2.
template <class Unit>
void AppendFolders(Unit& unit, const std::string& countKey, const std::string& itemPrefix,
                   const std::vector<std::string>& folders)
{
    unit.emplace_back(countKey, static_cast<int>(folders.size()));
    for (std::size_t index = 0; index < folders.size(); ++index)
        unit.emplace_back(ItemKey(itemPrefix, static_cast<int>(index)), folders[index]);
}

using AddFilter = std::function<void(const std::string&, const std::string&, bool)>;

// Masks longer than any path are left out; the keys of the texts that held one
// go to `overlongKeys`.
void ReadFilters(const ClProfileSection& section, const std::string& kind, const AddFilter& add,
                 std::vector<std::string>& overlongKeys)
{
    // Gives -1 when no count is stored; FilterIndicesToRead picks the items to read from this and
    // the stored numbers.
    const int count = section.ReadInt(kind + "MaskCount", -1);
    std::vector<int> stored;
    // An item counts as stored if any of its three values is. The union is sorted and deduplicated
    // so each item is read once.
    for (const char* value : {"MaskName", "MaskFilter", "MaskFilterSel"}) {
        const std::vector<int> indices = section.StoredIndices(kind + value);
        stored.insert(stored.end(), indices.begin(), indices.end());
    }
    std::sort(stored.begin(), stored.end());
    stored.erase(std::unique(stored.begin(), stored.end()), stored.end());
    for (const int index : FilterIndicesToRead(count, stored)) {
        const std::string filterKey = ItemKey(kind + "MaskFilter", index);
        const std::string filterText = section.ReadString(filterKey, "");
        // The overlong key is recorded for removal, but the item is still added, with its text
        // passed through WithoutOverlongMasks.
        if (!FitsPathLimit(filterText))
            overlongKeys.push_back(filterKey);
        // A missing name or text reads as empty, and a missing selection reads as unselected.
        add(section.ReadString(ItemKey(kind + "MaskName", index), ""), WithoutOverlongMasks(filterText),
            section.ReadInt(ItemKey(kind + "MaskFilterSel", index), 0) != 0);
    }
}

// Writes the list's count, then each filter's three values under one shared number, numbered from
// 0 in list order.
template <class Unit>
void AppendFilters(Unit& unit, const std::string& kind, const ClFileFilterList& filters)
{
    unit.emplace_back(kind + "MaskCount", static_cast<int>(filters.size()));
    for (std::size_t position = 0; position < filters.size(); ++position) {
        const int index = static_cast<int>(position);
        const ClFileFilterMask& filter = filters[position];
        unit.emplace_back(ItemKey(kind + "MaskName", index), filter.GetName());
        unit.emplace_back(ItemKey(kind + "MaskFilter", index), filter.GetFilters());
        unit.emplace_back(ItemKey(kind + "MaskFilterSel", index), filter.m_selected ? 1 : 0);
    }
}

template <class Unit>
void WriteUnit(ClProfileSection& section, const Unit& unit)
{
    // Each value goes to the writer for the alternative its variant holds.
    for (const auto& [key, value] : unit) {
        if (const int* number = std::get_if<int>(&value))
            section.WriteInt(key, *number);
        else
            section.WriteString(key, std::get<std::string>(value));
    }
}

// A stored folder, or `defaultFolder` when none is stored or the stored one is
// longer than any path (its key then goes to `overlongKeys`).
std::string ReadFolder(const ClProfileSection& section, const std::string& key, const std::string& defaultFolder,
                       std::vector<std::string>& overlongKeys)
{
    // The default also serves as the result for a missing value, so only a stored overlong value
    // is replaced by it.
    std::string folder = section.ReadString(key, defaultFolder);
    if (FitsPathLimit(folder))
        return folder;
    overlongKeys.push_back(key);
    return defaultFolder;
}

// Candidates that are empty after trimming are skipped. The others get a trailing separator, so
// every listed folder has the same form.
void AppendFolderCandidate(std::vector<std::string>& folders, const std::string& candidate)
{
    const std::string folder = Trim(candidate);
    if (!folder.empty())
        folders.push_back(WithTrailingSeparator(folder));
}

} // namespace

std::vector<std::string> BuildDefaultProtectFolders()
{
    std::vector<std::string> folders;
    const std::string programsX86 = Trim(GetProgramFilesX86Folder());
    AppendFolderCandidate(folders, programsX86);
    const std::string programs = Trim(GetProgramFilesDirFromRegistry());
    // Both program folders are trimmed before the comparison, so a folder reported by both sources
    // is listed once.
    if (programs != programsX86)
        AppendFolderCandidate(folders, programs);
    AppendFolderCandidate(folders, GetCommonAppDataFolder());
    AppendFolderCandidate(folders, GetTempFolder());
    AppendFolderCandidate(folders, GetLocalAppDataFolder());
    AppendFolderCandidate(folders, GetAppDataFolder());
    AppendFolderCandidate(folders, GetWindowsFolder());
    AppendFolderCandidate(folders, GetSystemFolder());
    for (const std::string& kernelFolder : GetKernelFolders())
        AppendFolderCandidate(folders, kernelFolder);
    return folders;
}

// The default protected folders are built once, here. Load copies them when the file holds no
// protected list. Only the latest-version and download addresses get a scheme.
ClAppSettings::ClAppSettings()
    : m_defaultProtectFolders(BuildDefaultProtectFolders()),
      m_reportDir(GetDefaultReportDir()),
      m_autoSelection(GetDefaultAutoSelectionRules()),
      m_latestVersionUrl(MakerAddress("http://", "/activate/zelmar_get_product_latest_version.php?")),
      m_supportUrl(MakerAddress("", "/%s/support/")),
      m_helpUrl(MakerAddress("", "/%s/help/")),
      m_downloadUrl(MakerAddress("http://", "/%s/download/"))
{
}

// Each call builds a fresh store, so a later call rebinds the settings. With no configuration
// folder m_store is null, MayWrite is false and Save returns false.
void ClAppSettings::SetProfileInfo(const std::string& section)
{
    const std::string fileName = SettingsFilePath();
    m_store = fileName.empty() ? nullptr : std::make_shared<ClSettingsStore>(fileName);
    m_section = section;
}

std::string ClAppSettings::GetDefaultReportDir()
{
    return ReportFolderUnder(GetMyDocumentsFolder());
}

ClProfileSection ClAppSettings::OpenProfileSection(const std::string& section) const
{
    // The section holds the store by raw pointer (null when none is bound), so m_store must
    // outlive the section.
    return ClProfileSection(m_store.get(), section);
}

ClProfileSection ClAppSettings::OpenSection() const
{
    return OpenProfileSection(m_section);
}

void ClAppSettings::Load()
{
    // Call after SetProfileInfo. Each read passes the current field as its default, so a missing
    // value keeps the constructor's default. The include and exclude lists are appended to, not
    // cleared.
    const ClProfileSection section = OpenSection();
    // An unreadable file gives every default below.
    m_checksumMethod = section.ReadInt("ChecksumMethod", m_checksumMethod);
    // ExportDir has no constructor default, so a missing or overlong value leaves it empty.
    m_exportDir = ReadFolder(section, "ExportDir", "", m_overlongKeys);
    m_reportDir = ReadFolder(section, "ReportDir", m_reportDir, m_overlongKeys);
    LoadFolders(section);
    LoadAutoSelection(section);
    LoadSizeFilters(section);
    m_enableAutoUpdate = section.ReadInt("EnableAutoUpdate", m_enableAutoUpdate ? 1 : 0) != 0;
    LoadFilters(section);
    LoadAddressOverrides(section);
    // Takes what was loaded as the baseline, so the first Save writes only the units changed
    // since. Dropped overlong items count as unchanged; their keys go through m_overlongKeys
    // instead.
    m_known = StoredForm();
}

void ClAppSettings::LoadFolders(const ClProfileSection& section)
{
    AppendStoredFolders(section, "ScanIncludeFolderCount", "ScanIncludeFolder", m_includeFolders, m_overlongKeys);
    AppendStoredFolders(section, "ScanExcludeFolderCount", "ScanExcludeFolder", m_excludeFolders, m_overlongKeys);
    // The flag means the file holds its own protected list, even an empty one. Without the flag
    // the system defaults are used and any stored list is ignored.
    if (section.ReadInt("ScanProtectFoldersInReg", 0) != 0) {
        m_protectFolders.clear();
        AppendStoredFolders(section, "ScanProtectFolderCount", "ScanProtectFolder", m_protectFolders, m_overlongKeys);
    } else {
        m_protectFolders = m_defaultProtectFolders;
    }
}

void ClAppSettings::LoadAutoSelection(const ClProfileSection& section)
{
    // Without the flag the constructor's default rules stay. With it the rules are rebuilt from
    // the file: out-of-range criteria are skipped, and options A and B are always set to 0 and 1.
    if (section.ReadInt("AutoSelRegistry", 0) == 0)
        return;
    m_autoSelection.clear();
    const int count = section.ReadInt("AutoSelCount", 0);
    for (const int index : IndicesBelow(section.StoredIndices("AutoSelCrit"), count)) {
        const int criterion = section.ReadInt(ItemKey("AutoSelCrit", index), -1);
        if (criterion < kAutoSelModified || criterion > kAutoSelPath)
            continue;
        // A missing preference reads as 1, which keeps option A.
        const int keepOptionA = section.ReadInt(ItemKey("AutoSelCritPref", index), 1);
        m_autoSelection.push_back({criterion, keepOptionA, 0, 1});
    }
}

void ClAppSettings::LoadSizeFilters(const ClProfileSection& section)
{
    m_minSizeEnabled = section.ReadInt("MinSizeEnabled", 0) != 0;
    m_maxSizeEnabled = section.ReadInt("MaxSizeEnabled", 0) != 0;
    // Sizes are stored as text, unlike the int values, so 64-bit values fit.
    m_minSize = StringToUInt64(section.ReadString("MinSize", "0"));
    m_maxSize = StringToUInt64(section.ReadString("MaxSize", "0"));
    m_minSizeUnit = section.ReadString("MinSizeUnit", "B");
    m_maxSizeUnit = section.ReadString("MaxSizeUnit", "B");
}

void ClAppSettings::LoadFilters(const ClProfileSection& section)
{
    ClFileFilterStore& store = GetFileFilterStore();
    // Without the flag the store goes back to its built-in filters. With it both lists are
    // emptied, then refilled from the file, include before exclude.
    if (section.ReadInt("MasksInRegistry", 0) == 0) {
        store.ResetToDefaults();
        return;
    }
    DeleteAllFilters(store.m_includeFilters);
    DeleteAllFilters(store.m_excludeFilters);
    ReadFilters(
        section, "Include",
        [&store](const std::string& name, const std::string& text, bool selected) {
            store.AddIncludeFilter(name, text, selected);
        },
        m_overlongKeys);
    ReadFilters(
        section, "Exclude",
        [&store](const std::string& name, const std::string& text, bool selected) {
            store.AddExcludeFilter(name, text, selected);
        },
        m_overlongKeys);
}

void ClAppSettings::LoadAddressOverrides(const ClProfileSection& section)
{
    // The first three value names are spelt "Proudct" in every settings file out there.
    m_latestVersionUrl = section.ReadString("ProudctUpdate", m_latestVersionUrl);
    m_supportUrl = section.ReadString("ProudctSupport", m_supportUrl);
    m_helpUrl = section.ReadString("ProudctHelp", m_helpUrl);
    // Each address read uses the built-in address as its default, so the file overrides only the
    // addresses it holds.
    m_downloadUrl = section.ReadString("DownloadUrl", m_downloadUrl);
}

std::string ClAppSettings::GetLoadFailureMessage() const
{
    // Empty when there is no store or a usable one. Otherwise the message says whether the file
    // held no settings or could not be read, and that this run will not write it.
    if (!m_store || MayWrite())
        return {};
    const std::string& file = m_store->FileName();
    const std::string what = m_store->State() == SettingsFileState::notSettings
        ? FormatText("The settings file %s does not hold %s's settings.", file.c_str(), kProductName)
        : FormatText("The settings file %s could not be read.\n%s", file.c_str(), m_store->UnusableReason().c_str());
    return what +
        FormatText("\n\n%s starts with its default settings and the default protected folders. "
                   "The file is left as it is: nothing of this session is saved into it.",
                   kProductName);
}

std::string ClAppSettings::GetSaveFailureMessage() const
{
    // Built from the store's last save failure; an empty failure text gives no message.
    if (!m_store || m_store->SaveFailure().empty())
        return {};
    return FormatText("Unable to save the settings to %s.\n%s", m_store->FileName().c_str(),
                      m_store->SaveFailure().c_str());
}

std::string ClAppSettings::TakeSaveFailureToTell() const
{
    std::string message = GetSaveFailureMessage();
    // Each told message is kept in m_toldFailures, so the same reason repeated gives empty while a
    // new reason is still told. The list only grows during a run.
    if (message.empty() || std::find(m_toldFailures.begin(), m_toldFailures.end(), message) != m_toldFailures.end())
        return {};
    m_toldFailures.push_back(message);
    return message;
}

bool ClAppSettings::Save() const
{
    // A missing or unusable store returns before anything is touched, so the overlong keys and the
    // baseline stay as they are.
    if (!MayWrite())
        return false;
    ClProfileSection section = OpenSection();
    // Dropped on reading, and not kept either: each start would parse them again.
    for (const std::string& key : m_overlongKeys)
        section.Remove(key);
    // Only what this run changed: a value another run saved meanwhile stays.
    std::vector<StoredUnit> values = StoredForm();
    // Units are compared by position, which works because StoredForm always builds the same units
    // in the same order. A unit beyond the baseline is always written, so with m_known empty
    // before Load, every unit is written.
    for (std::size_t unit = 0; unit < values.size(); ++unit) {
        if (unit >= m_known.size() || values[unit] != m_known[unit])
            WriteUnit(section, values[unit]);
    }
    // When the sync fails, the baseline is not advanced, so the next Save writes the same units
    // again.
    if (!section.Sync())
        return false;
    m_known = std::move(values);
    return true;
}

std::vector<ClAppSettings::StoredUnit> ClAppSettings::StoredForm() const
{
    std::vector<StoredUnit> units;
    units.push_back({{"ChecksumMethod", m_checksumMethod}});
    units.push_back({{"ExportDir", m_exportDir}});
    units.push_back({{"ReportDir", m_reportDir}});
    // Changing one include folder changes only this unit, so Save rewrites that count and those
    // items alone.
    AppendFolders(units.emplace_back(), "ScanIncludeFolderCount", "ScanIncludeFolder", m_includeFolders);
    AppendFolders(units.emplace_back(), "ScanExcludeFolderCount", "ScanExcludeFolder", m_excludeFolders);
    // Each flag goes with its list: written alone, it would send the next start
    // to a list the file does not hold.
    StoredUnit& protect = units.emplace_back(StoredUnit{{"ScanProtectFoldersInReg", 1}});
    // The protect count and items follow the flag inside the same unit.
    AppendFolders(protect, "ScanProtectFolderCount", "ScanProtectFolder", m_protectFolders);
    StoredUnit& rules = units.emplace_back(StoredUnit{{"AutoSelRegistry", 1}});
    // Three rules give AutoSelCount 3, then AutoSelCrit0 and AutoSelCritPref0 through AutoSelCrit2
    // and AutoSelCritPref2.
    rules.emplace_back("AutoSelCount", static_cast<int>(m_autoSelection.size()));
    for (std::size_t position = 0; position < m_autoSelection.size(); ++position) {
        const int index = static_cast<int>(position);
        rules.emplace_back(ItemKey("AutoSelCrit", index), m_autoSelection[position].m_nCriterion);
        rules.emplace_back(ItemKey("AutoSelCritPref", index), m_autoSelection[position].m_bKeepOptionA);
    }
    units.push_back({{"MinSizeEnabled", m_minSizeEnabled ? 1 : 0}});
    units.push_back({{"MaxSizeEnabled", m_maxSizeEnabled ? 1 : 0}});
    // Sizes are written as decimal text through UInt64ToString, and LoadSizeFilters reads them
    // back with StringToUInt64.
    units.push_back({{"MinSize", UInt64ToString(m_minSize)}});
    units.push_back({{"MaxSize", UInt64ToString(m_maxSize)}});
    units.push_back({{"MinSizeUnit", m_minSizeUnit}});
    units.push_back({{"MaxSizeUnit", m_maxSizeUnit}});
    units.push_back({{"EnableAutoUpdate", m_enableAutoUpdate ? 1 : 0}});
    // Both filter lists together: a flag with one list alone would empty the other at the next start.
    const ClFileFilterStore& store = GetFileFilterStore();
    // The include count and items come before the exclude ones, all within this single unit.
    StoredUnit& filters = units.emplace_back();
    AppendFilters(filters, "Include", store.m_includeFilters);
    AppendFilters(filters, "Exclude", store.m_excludeFilters);
    // Last: from now on the loader takes the stored filters instead of the built-in ones.
    filters.emplace_back("MasksInRegistry", 1);
    return units;
}

std::string ClAppSettings::ReadProfileString(const std::string& key, const std::string& defaultValue) const
{
    // Each single-value call opens the bound section afresh and works outside the baseline that
    // Save compares against.
    return OpenSection().ReadString(key, defaultValue);
}

int ClAppSettings::ReadProfileInt(const std::string& key, int defaultValue) const
{
    return OpenSection().ReadInt(key, defaultValue);
}

void ClAppSettings::WriteProfileString(const std::string& key, const std::string& value) const
{
    ClProfileSection section = OpenSection();
    section.WriteString(key, value);
    // Every single write syncs the file, so a run of writes saves the file once per value; the
    // result of Sync is not returned.
    section.Sync();
}

void ClAppSettings::WriteProfileInt(const std::string& key, int value) const
{
    ClProfileSection section = OpenSection();
    section.WriteInt(key, value);
    section.Sync();
}

ClAppSettings& GetAppSettings()
{
    // A function-local static, built with the defaults on the first call; it stays unbound until
    // SetProfileInfo is called on it.
    static ClAppSettings settings;
    return settings;
}
