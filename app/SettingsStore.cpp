#include "app/SettingsStore.h"

#include "app/ProductInfo.h"
#include "app/SettingsFileText.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <limits>

namespace {

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

QString KeyPath(const std::string& section, const std::string& key)
{
    return ToQString(section + "/" + key);
}

// How long a save waits for another run of the program to finish its own.
constexpr int kLockWaitMs = 3000;

constexpr const char* kNotSettingsReason = "The file there does not hold %s's settings.";
// QSettings could not write the values into the private copy; it does not say why.
constexpr const char* kNotWrittenOutReason = "They could not be written out, not even to a temporary copy.";

// The settings file's bytes as they stand, read as a file only.
struct SettingsFileBytes {
    SettingsFileState state = SettingsFileState::usable;
    std::string content;
    // Why it cannot be read (state cannotBeRead).
    int error = 0;
};

SettingsFileBytes ReadSettingsFile(const std::string& path)
{
    SettingsFileBytes file;
    if (!ReadWholeFile(path, kMaxSettingsFileBytes, file.content, file.error)) {
        // No file yet, nor its folder: a settings file to be.
        if (file.error != ENOENT && file.error != ENOTDIR)
            file.state = SettingsFileState::cannotBeRead;
        file.content.clear();
        return file;
    }
    // The reader takes much that is not settings: the file's own lines tell.
    if (!IsSettingsFileText(file.content))
        file.state = SettingsFileState::notSettings;
    return file;
}

std::string NotAFileReason()
{
    return NotAFileText() + ".";
}

// Why what stands at the name cannot be taken; empty for a settings file or nothing.
std::string WhyNotTaken(const SettingsFileBytes& file)
{
    switch (file.state) {
    case SettingsFileState::usable:
        return {};
    case SettingsFileState::notSettings:
        return FormatText(kNotSettingsReason, kProductName);
    case SettingsFileState::cannotBeRead:
        break;
    }
    if (file.error == EISDIR || file.error == EINVAL)
        return NotAFileReason();
    if (file.error == EFBIG)
        return FormatText("It is larger than %d MB, far more than settings take.",
                          static_cast<int>(kMaxSettingsFileBytes / (1024 * 1024)));
    return SystemErrorText(file.error);
}

} // namespace

ClSettingsStore::ClSettingsStore(std::string fileName) : m_fileName(std::move(fileName)) {}

void ClSettingsStore::ReadOnce()
{
    if (m_read)
        return;
    m_read = true;
    SettingsFileBytes file = ReadSettingsFile(m_fileName);
    m_state = file.state;
    m_unusableReason = WhyNotTaken(file);
    if (m_state != SettingsFileState::usable)
        return;
    m_copyFolder = std::make_unique<QTemporaryDir>();
    if (!m_copyFolder->isValid()) {
        m_copyFailure = "No temporary copy could be made: " + m_copyFolder->errorString().toStdString();
        return;
    }
    const QString path = m_copyFolder->filePath("settings.conf");
    QFile copy(path);
    if (!copy.open(QIODevice::WriteOnly) ||
        copy.write(file.content.data(), static_cast<qint64>(file.content.size())) !=
            static_cast<qint64>(file.content.size()) ||
        !copy.flush()) {
        m_copyFailure = "No temporary copy could be made: " + copy.errorString().toStdString();
        return;
    }
    copy.close();
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
}

ClSettingsStore::~ClSettingsStore() = default;

SettingsFileState ClSettingsStore::State()
{
    ReadOnce();
    return m_state;
}

const std::string& ClSettingsStore::UnusableReason()
{
    ReadOnce();
    return m_unusableReason;
}

QVariant ClSettingsStore::Value(const std::string& section, const std::string& key)
{
    ReadOnce();
    return m_settings ? m_settings->value(KeyPath(section, key)) : QVariant();
}

void ClSettingsStore::Write(const std::string& section, const std::string& key, const QVariant& value)
{
    ReadOnce();
    if (m_state != SettingsFileState::usable)
        return;
    // Without a private copy the value cannot be kept; it is still recorded,
    // so the next save fails and tells why.
    if (m_settings && value.isValid())
        m_settings->setValue(KeyPath(section, key), value);
    else if (m_settings)
        m_settings->remove(KeyPath(section, key));
    const std::pair<std::string, std::string> written(section, key);
    if (std::find(m_written.begin(), m_written.end(), written) == m_written.end())
        m_written.push_back(written);
}

std::vector<std::string> ClSettingsStore::Keys(const std::string& section)
{
    ReadOnce();
    std::vector<std::string> keys;
    if (!m_settings)
        return keys;
    m_settings->beginGroup(ToQString(section));
    for (const QString& key : m_settings->childKeys())
        keys.push_back(key.toStdString());
    m_settings->endGroup();
    return keys;
}

bool ClSettingsStore::Merged(std::string& merged)
{
    // The private copy gives each written value the form QSettings writes.
    m_settings->sync();
    std::string copy;
    int error = 0;
    // A format error only tells of lines the reader skips, a "#" comment among them.
    if (m_settings->status() == QSettings::AccessError ||
        !ReadWholeFile(QFile::encodeName(m_settings->fileName()).toStdString(), std::numeric_limits<std::size_t>::max(),
                       copy, error)) {
        m_saveFailure = kNotWrittenOutReason;
        return false;
    }
    const SettingsFileBytes file = ReadSettingsFile(m_fileName);
    if (file.state != SettingsFileState::usable) {
        m_saveFailure = WhyNotTaken(file);
        return false;
    }
    merged = MergeWrittenLines(file.content, WrittenLinesIn(copy, m_written));
    if (merged == file.content)
        merged.clear();
    return true;
}

bool ClSettingsStore::Save()
{
    ReadOnce();
    m_saveFailure.clear();
    if (m_state != SettingsFileState::usable)
        return false;
    if (m_written.empty())
        return true;
    if (!m_settings) {
        m_saveFailure = m_copyFailure;
        return false;
    }
    const std::string folder = FolderPart(m_fileName);
    if (const int error = CreateFolderWithParents(folder); error != 0) {
        m_saveFailure = SystemErrorText(error);
        return false;
    }
    // Runs of the program take turns: each merges its values into the file as
    // the one before left it. A run that holds the lock longer than the wait
    // (one stopped in a debugger, say) is not waited for: the save goes on
    // without the lock and still merges into the file as it stands and
    // replaces it whole, so only values that run writes at the same moment can
    // be lost, and never a line this run did not write.
    const ClFolderLock lock(folder, kLockWaitMs);
    std::string merged;
    if (!Merged(merged))
        return false;
    // Nothing to change: the file already holds every value as written.
    if (merged.empty()) {
        m_written.clear();
        return true;
    }
    int error = 0;
    // Looks once more at what stands at the name just before replacing it.
    if (!WriteFileReplacing(m_fileName, merged, error)) {
        m_saveFailure = error == EEXIST ? NotAFileReason() : SystemErrorText(error);
        return false;
    }
    m_written.clear();
    return true;
}
