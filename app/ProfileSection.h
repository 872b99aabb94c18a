#pragma once
// One section of the user's settings file. Texts are stored as strings (bytes
// that are not UTF-8 as a byte array, so no folder name is altered), numbers
// as integers, in QSettings' form; the file itself is ClSettingsStore's.

#include "app/SettingsStore.h"

#include <string>
#include <utility>
#include <vector>

class QVariant;

// One section of the settings file. Made only by the settings
// (ClAppSettings::OpenProfileSection); lives no longer than they do.
class ClProfileSection {
public:
    // A missing value, or one that is not a text, gives the default.
    std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    // A missing value, or one that is not a whole number within int's range, gives the default.
    int ReadInt(const std::string& key, int defaultValue) const;
    // Writes are kept until a save, and read back at once.
    void WriteString(const std::string& key, const std::string& value);
    void WriteInt(const std::string& key, int value);
    // Only a stored value is removed; a missing one leaves nothing to save.
    void Remove(const std::string& key);

    // The indices i, ascending, for which a value `prefix` + i is stored (i in
    // decimal without leading zeros). Lets a reader visit only stored items,
    // whatever count the file claims.
    std::vector<int> StoredIndices(const std::string& prefix) const;

    // Saves every value written to the file since the last save, this
    // section's and the others' (ClSettingsStore::Save). True on success; the
    // settings say why it failed (ClAppSettings::GetSaveFailureMessage).
    bool Sync();

    SettingsFileState State() const;
    bool IsReadable() const { return State() == SettingsFileState::usable; }
    // The path of the bound file; empty when nothing is bound.
    std::string FileName() const;

private:
    friend class ClAppSettings;

    // Without a store nothing is bound: reads give their defaults, writes are
    // dropped and Sync fails.
    ClProfileSection(ClSettingsStore* store, std::string section) : m_store(store), m_section(std::move(section)) {}

    QVariant Value(const std::string& key) const;
    void Write(const std::string& key, const QVariant& value);

    ClSettingsStore* m_store;
    std::string m_section;
};
