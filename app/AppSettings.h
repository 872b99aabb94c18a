#pragma once
// The program's one settings object: everything the user sets up that outlives
// a run, kept in the user's settings file ($XDG_CONFIG_HOME/Orvantis/Kelvaron.conf,
// one "[section]" per section, in QSettings' form).

#include "app/AutoSelectionData.h"
#include "app/ProfileSection.h"
#include "app/SettingsStore.h"
#include "engine/ComparisonMethods.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class ClAppSettings {
public:
    // The defaults: method 3, the default protected folders of this system, the
    // report folder under the documents folder, the three default rules, both
    // size filters off with 0 "B", automatic update on, the built-in addresses.
    ClAppSettings();

    // Binds the program's settings file, as the configuration folder names it
    // now (read once, on first use: ClSettingsStore), and names the section the
    // values live in; the program passes "KELVAR". Until then reads give their
    // defaults and writes are dropped. The file's name is the settings' own:
    // nothing else reaches the file but through OpenProfileSection.
    void SetProfileInfo(const std::string& section);

    // Takes every value from the bound file once at start-up; missing or unreadable values keep
    // their defaults, and so do folders and masks longer than any path. Also
    // fills the filter store's include and exclude lists.
    void Load();
    // Writes the values this run changed since it loaded or last saved them,
    // the filter store's lists included, with every other value written to
    // the file and not saved yet, and leaves every other line of the file as
    // it finds it there: what another run of the program saved meanwhile
    // stays. A list is written whole, with its count. The file is replaced as
    // a whole: a failed save leaves the previous file as it was. True when the
    // file holds this run's values. A file that could not be read at start,
    // or that held no settings, is never written in this run: it may hold the
    // user's set-up, which the defaults of this run must not replace.
    bool Save() const;
    // What to tell the user when Load could not take the settings file (it
    // could not be read, or it holds no settings); empty when it could (or
    // there was none).
    std::string GetLoadFailureMessage() const;
    // What to tell the user when the last save of the file (Save, a single
    // value, a section's Sync) could not write it: the file and why. Empty
    // when it was written, and when the save left alone a file that could not
    // be taken at start (told then).
    std::string GetSaveFailureMessage() const;
    // The same, but only the first time this run meets that reason, so a
    // failure that repeats is told once; empty otherwise.
    std::string TakeSaveFailureToTell() const;

    // One section of the bound settings file; the look and the recent files
    // keep theirs beside the program's own. The only way to the file: when it
    // could not be read at start (or held lines that are no settings),
    // every section opened here reads its defaults and drops its writes, so
    // nothing of the run is written over the file.
    ClProfileSection OpenProfileSection(const std::string& section) const;

    // Single values of the bound section. A missing value, or one of the wrong
    // type, gives the default. Each write saves the file before returning (a
    // value the file already holds leaves it untouched), unless the file could
    // not be taken at start.
    std::string ReadProfileString(const std::string& key, const std::string& defaultValue) const;
    int ReadProfileInt(const std::string& key, int defaultValue) const;
    void WriteProfileString(const std::string& key, const std::string& value) const;
    void WriteProfileInt(const std::string& key, int value) const;

    std::string GetExportDir() const { return m_exportDir; }
    void SetExportDir(const std::string& folder) { m_exportDir = folder; }
    std::string GetReportDir() const { return m_reportDir; }
    // Where reports go until the user names a folder: under the documents folder.
    static std::string GetDefaultReportDir();
    void SetReportDir(const std::string& folder) { m_reportDir = folder; }
    std::string GetMinSizeUnit() const { return m_minSizeUnit; }
    void SetMinSizeUnit(const std::string& unit) { m_minSizeUnit = unit; }
    std::string GetMaxSizeUnit() const { return m_maxSizeUnit; }
    void SetMaxSizeUnit(const std::string& unit) { m_maxSizeUnit = unit; }
    std::string GetLatestVersionUrl() const { return m_latestVersionUrl; }
    std::string GetSupportUrl() const { return m_supportUrl; }
    std::string GetHelpUrl() const { return m_helpUrl; }
    std::string GetDownloadUrl() const { return m_downloadUrl; }

    // The settings themselves, read and written directly by the document, the
    // views, the dialogs and the configuration file.
    std::string m_section;
    // A comparison method 0 to 9; values read from a file are kept unchecked.
    int m_checksumMethod = kMethodCrcFastest;
    std::vector<std::string> m_includeFolders;
    std::vector<std::string> m_excludeFolders;
    std::vector<std::string> m_protectFolders;
    // Built from this system's folders by the constructor.
    std::vector<std::string> m_defaultProtectFolders;
    std::string m_exportDir;
    std::string m_reportDir;
    ClAutoSelectionRules m_autoSelection;
    bool m_minSizeEnabled = false;
    bool m_maxSizeEnabled = false;
    // Counted in their units.
    std::uint64_t m_minSize = 0;
    std::uint64_t m_maxSize = 0;
    // "B", "KB", "MB", "GB" or "TB"; any other text counts as bytes.
    std::string m_minSizeUnit = "B";
    std::string m_maxSizeUnit = "B";
    bool m_enableAutoUpdate = true;
    // The update check appends its query to the latest-version address.
    std::string m_latestVersionUrl;
    std::string m_supportUrl;
    std::string m_helpUrl;
    std::string m_downloadUrl;

private:
    // One value as the file holds it, and the values that are saved together.
    using StoredValue = std::variant<int, std::string>;
    using StoredUnit = std::vector<std::pair<std::string, StoredValue>>;

    ClProfileSection OpenSection() const;
    bool MayWrite() const { return m_store && m_store->State() == SettingsFileState::usable; }
    // Every value as Save writes it, in its order, grouped into the units that are written whole.
    std::vector<StoredUnit> StoredForm() const;

    void LoadFolders(const ClProfileSection& section);
    void LoadAutoSelection(const ClProfileSection& section);
    void LoadSizeFilters(const ClProfileSection& section);
    void LoadFilters(const ClProfileSection& section);
    void LoadAddressOverrides(const ClProfileSection& section);

    // The settings file as this run knows it, shared by a copy of the
    // settings; none until SetProfileInfo binds it.
    std::shared_ptr<ClSettingsStore> m_store;
    // The values Load dropped as longer than any path, removed by the next Save.
    std::vector<std::string> m_overlongKeys;
    // The fields as this run last loaded or saved them: a save writes only the
    // units that differ. Empty before Load: then every unit is written.
    mutable std::vector<StoredUnit> m_known;
    // The save failures already told in this run.
    mutable std::vector<std::string> m_toldFailures;
};

// The one settings object, built with the defaults on first use.
ClAppSettings& GetAppSettings();

// The protected folders of this system, built afresh: the programs, data,
// temporary, user data and configuration, system configuration and boot folders,
// then the kernel's folders, each with one trailing "/".
std::vector<std::string> BuildDefaultProtectFolders();
