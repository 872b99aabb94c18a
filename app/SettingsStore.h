#pragma once
// The user's settings file as this run holds it.
//
// The only way to the file. It is read once, on first use, as a
// file only (a named pipe, a device or a folder at its name, or at the end of
// its links, is never opened) and up to kMaxSettingsFileBytes; QSettings parses
// a private copy of those bytes, which then also holds this run's writes and
// gives each its line. A save reads the file as it then stands, changes only
// the lines of the values this run wrote (and adds the new ones), keeps every
// other line byte for byte, and replaces the file; QSettings never opens it.

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QSettings;
class QTemporaryDir;
class QVariant;

// The largest settings file that is read, far above what the program writes;
// a larger one cannot be read.
inline constexpr std::size_t kMaxSettingsFileBytes = 16 * 1024 * 1024;

// What stands at the settings file's name.
enum class SettingsFileState {
    // A settings file, or nothing yet.
    usable,
    // Anything that is not a regular file (a folder, a named pipe, a device, or
    // a link to one), a file larger than kMaxSettingsFileBytes, or a file that
    // cannot be opened.
    cannotBeRead,
    // A file that was read but holds lines that are not settings.
    notSettings,
};

// The settings file as this run knows it: read once, on first use, with this
// run's writes, and the one record of the values written since the last save.
// Owned by the settings (ClAppSettings), reached through ClProfileSection.
class ClSettingsStore {
public:
    // Binds the file at `fileName`; it is read on first use (a file that is not
    // there yet is an empty one).
    explicit ClSettingsStore(std::string fileName);
    ~ClSettingsStore();
    ClSettingsStore(const ClSettingsStore&) = delete;
    ClSettingsStore& operator=(const ClSettingsStore&) = delete;

    SettingsFileState State();
    const std::string& FileName() const { return m_fileName; }
    // Why the file cannot be taken, in a sentence; empty when it can.
    const std::string& UnusableReason();

    // A value as the file held it, or as this run last wrote it; an invalid
    // one when there is none.
    QVariant Value(const std::string& section, const std::string& key);
    // An invalid value removes the key. Dropped when the file cannot be taken
    // (told at start).
    void Write(const std::string& section, const std::string& key, const QVariant& value);
    std::vector<std::string> Keys(const std::string& section);

    // Writes every value written since the last save into the file as it
    // stands now, under the settings folder's lock (see Save's body), and
    // replaces the file; when the file already holds every one of them as
    // written, nothing is replaced. True when the file holds them.
    bool Save();
    // Why the last save failed, in a sentence; empty after a save that
    // succeeded, and after one that left alone a file that cannot be taken
    // (told at start).
    const std::string& SaveFailure() const { return m_saveFailure; }

private:
    void ReadOnce();
    // The merged bytes (empty when nothing changes), or false with m_saveFailure set.
    bool Merged(std::string& merged);

    std::string m_fileName;
    bool m_read = false;
    SettingsFileState m_state = SettingsFileState::usable;
    std::string m_unusableReason;
    // The private copy QSettings parses and writes, and the parse (made after
    // it, so gone before it); none when the file cannot be taken.
    std::unique_ptr<QTemporaryDir> m_copyFolder;
    std::unique_ptr<QSettings> m_settings;
    // Why no private copy could be made; empty when it was.
    std::string m_copyFailure;
    // The values written since the last save, each once: section and key.
    std::vector<std::pair<std::string, std::string>> m_written;
    std::string m_saveFailure;
};

