#pragma once
// The four most recently opened or saved configuration files, newest first,
// kept in the settings file's "Recent File List" section as "File1" to "File4".

#include <string>
#include <vector>

class ClAppSettings;

class ClRecentFileList {
public:
    static constexpr std::size_t kMaxEntries = 4;

    // Reads the stored list from the settings file the settings are bound to;
    // none from a file that could not be read, and nothing is saved into it.
    void Load(const ClAppSettings& settings);
    // Writes the list when it differs from the stored one (this run's as last
    // loaded or written), for the settings' next save to take into the file
    // with the rest: a list that another run of the program saved meanwhile
    // stays. Entries past the list are removed.
    void Save(const ClAppSettings& settings) const;

    // Puts the path first, dropping an older entry of the same path and the
    // oldest entry beyond four.
    void Add(const std::string& path);
    void Remove(std::size_t index);
    const std::vector<std::string>& Entries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
