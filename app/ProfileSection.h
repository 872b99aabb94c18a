#pragma once
// One section of the user's settings file, open for a run of reads and writes.
// Texts are stored as strings (bytes that are not UTF-8 as a byte array, so
// no folder name is altered), numbers as integers.
//
// The only way to the file. It is read here, as a file only (a named pipe, a
// device or a folder at its name, or at the end of its links, is never
// opened), and QSettings parses a private copy of the bytes. A save reads the
// file again, checks that nothing but a settings file (or nothing) stands
// there, merges this section's changes into what it holds now, and replaces
// it; QSettings never writes it.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ClAppSettings;
class QSettings;
class QTemporaryDir;
class QVariant;

// Whether `text` is a settings file as the program writes it and a careful hand
// edit keeps it: UTF-8 without control characters but tabs, every line blank,
// a comment (";" or "#" first), a "[section]" or a "key=value", read as
// QSettings reads them. A "\" keeps the next character in the line, a line end
// too; a ";" outside quotes starts a comment up to the line's end; quotes close
// on their line.
bool IsSettingsFileText(std::string_view text);

// What stands at the settings file's name.
enum class SettingsFileState {
    // A settings file, or nothing yet.
    usable,
    // Anything that is not a regular file (a folder, a named pipe, a device, or
    // a link to one), or a file that cannot be opened.
    cannotBeRead,
    // A file that was read but holds lines that are not settings.
    notSettings,
};

// Made only by the settings (ClAppSettings::OpenProfileSection), which decide
// whether the file may be read and written at all.
class ClProfileSection {
public:
    ~ClProfileSection();
    ClProfileSection(const ClProfileSection&) = delete;
    ClProfileSection& operator=(const ClProfileSection&) = delete;

    // A missing value, or one that is not a text, gives the default.
    std::string ReadString(const std::string& key, const std::string& defaultValue) const;
    // A missing value, or one that is not a whole number within int's range, gives the default.
    int ReadInt(const std::string& key, int defaultValue) const;
    // Writes are kept until Sync.
    void WriteString(const std::string& key, const std::string& value);
    void WriteInt(const std::string& key, int value);
    // Only a stored value is removed; a missing one leaves nothing to save.
    void Remove(const std::string& key);

    // The indices i, ascending, for which a value `prefix` + i was stored in the
    // file as read (i in decimal without leading zeros). Lets a reader visit
    // only stored items, whatever count the file claims.
    std::vector<int> StoredIndices(const std::string& prefix) const;

    // Writes this section's changes into the file as it stands now, leaving
    // every other value as it finds it, and replaces the file as a whole.
    // Without changes nothing is written. True on success.
    bool Sync();
    // After a Sync that failed on a bound, usable file: why, in a sentence;
    // empty when nothing says why.
    const std::string& GetWriteFailure() const { return m_writeFailure; }

    SettingsFileState State() const { return m_state; }
    bool IsReadable() const { return m_state == SettingsFileState::usable; }
    // The path of the bound file; empty when nothing is bound.
    const std::string& FileName() const { return m_fileName; }

private:
    friend class ClAppSettings;

    // With an empty file name nothing is bound: reads give their defaults,
    // writes are dropped and Sync fails. The same holds for a name at which
    // something other than a settings file stands: what it holds is not
    // ours, so nothing may be written over it.
    ClProfileSection(std::string fileName, std::string section);
    // A section of a file already found unusable: bound to nothing, as above,
    // without reading the file again.
    ClProfileSection(std::string fileName, SettingsFileState unusable);

    QVariant Value(const std::string& key) const;
    void Write(const std::string& key, QVariant value);
    // The file's bytes merged with the changes; nothing, with m_writeFailure set, when they cannot be had.
    std::optional<std::string> MergedFile();

    std::string m_fileName;
    std::string m_section;
    SettingsFileState m_state = SettingsFileState::usable;
    // The private copy QSettings parses, and the parse (made after it, so
    // gone before it); none for a missing file.
    std::unique_ptr<QTemporaryDir> m_copyFolder;
    std::unique_ptr<QSettings> m_settings;
    // The changes since the file was read or saved, in order: a key with its
    // value, or without one when it is removed.
    std::vector<std::pair<std::string, std::unique_ptr<QVariant>>> m_changes;
    std::string m_writeFailure;
    // Why a save may not replace what this section found at the name; empty
    // when it found a settings file or nothing, or did not look.
    std::string m_unusableReason;
};
