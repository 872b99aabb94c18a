#pragma once
// One section of the user's settings file, open for a run of reads and writes.
// Texts are stored as strings (bytes that are not UTF-8 as a byte array, so
// no folder name is altered), numbers as integers.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ClAppSettings;
class QSettings;
class QVariant;

// Whether `text` is a settings file as the program writes it and a careful hand
// edit keeps it: UTF-8 without control characters but tabs, every line blank,
// a comment (";" or "#" first), a "[section]" or a "key=value", read as
// QSettings reads them. A "\" keeps the next character in the line, a line end
// too; a ";" outside quotes starts a comment up to the line's end; quotes close
// on their line.
bool IsSettingsFileText(std::string_view text);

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
    void WriteString(const std::string& key, const std::string& value);
    void WriteInt(const std::string& key, int value);
    void Remove(const std::string& key);

    // The indices i, ascending, for which a value `prefix` + i is stored (i in
    // decimal without leading zeros). Lets a reader visit only stored items,
    // whatever count the file claims.
    std::vector<int> StoredIndices(const std::string& prefix) const;

    // Writes the changes to the file, replacing it as a whole. True on success.
    bool Sync();
    // After a Sync that failed on a bound file: the errno that says why (the
    // folder read-only or not ours, a file in the way), 0 when none is known.
    int GetWriteError() const { return m_writeError; }

    // False when the bound file exists but could not be read.
    bool IsReadable() const { return !m_unreadable; }
    // The path of the bound file; empty when nothing is bound.
    const std::string& FileName() const { return m_fileName; }

private:
    friend class ClAppSettings;

    // With an empty organization or application nothing is bound: reads give
    // their defaults, writes are dropped and Sync fails. The same holds for a
    // file that is there but cannot be read (a folder in its place, no
    // permission, a broken file) or that holds anything but settings lines
    // (IsSettingsFileText): what it holds is not ours, so nothing may be
    // written over it.
    ClProfileSection(const std::string& organization, const std::string& application, const std::string& section);
    // A section of a file already found unreadable: bound to nothing, as above,
    // without reading the file again. A second reader would not learn it is
    // unreadable: QSettings keeps what it made of the file and hands that,
    // without the error, to every later object of the same file, whose first
    // write would then replace the file with it.
    explicit ClProfileSection(std::string unreadableFileName);
    QVariant Value(const std::string& key) const;

    std::unique_ptr<QSettings> m_settings;
    std::string m_fileName;
    bool m_unreadable = false;
    int m_writeError = 0;
};
