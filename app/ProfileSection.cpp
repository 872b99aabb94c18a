#include "app/ProfileSection.h"

#include "app/ProductInfo.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/Process.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QLockFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

namespace {

bool IsLineEnd(char character)
{
    return character == '\n' || character == '\r';
}

bool IsControlCharacter(char character)
{
    const auto byte = static_cast<unsigned char>(character);
    return byte < 0x20 && character != '\t' && !IsLineEnd(character);
}

// One line of a settings file as QSettings' reader takes it.
struct SettingsLine {
    // Up to its comment, escapes as they stand, a continued line joined on.
    std::string text;
    // The first "=" outside quotes and escapes.
    std::size_t equals = std::string::npos;
    bool quotesClosed = true;
};

// Past the line end at `at`: "\r\n" and "\n\r" are one line end, as the reader takes them.
void SkipLineEnd(std::string_view file, std::size_t& at)
{
    const char first = file[at++];
    if (at < file.size() && IsLineEnd(file[at]) && file[at] != first)
        ++at;
}

// The line that starts at `at`; `at` moves past its line end.
SettingsLine TakeSettingsLine(std::string_view file, std::size_t& at)
{
    SettingsLine line;
    bool inQuotes = false;
    while (at < file.size() && !IsLineEnd(file[at])) {
        const char character = file[at++];
        if (character == '\\') {
            if (at < file.size() && IsLineEnd(file[at])) {
                SkipLineEnd(file, at); // the line goes on in the next
            } else if (at < file.size()) {
                line.text += character;
                line.text += file[at++];
            }
            continue;
        }
        if (character == ';' && !inQuotes) {
            at = std::min(file.find_first_of("\r\n", at), file.size());
            break;
        }
        if (character == '"')
            inQuotes = !inQuotes;
        else if (character == '=' && !inQuotes && line.equals == std::string::npos)
            line.equals = line.text.size();
        line.text += character;
    }
    if (at < file.size())
        ++at;
    line.quotesClosed = !inQuotes;
    return line;
}

bool IsSettingsLine(const SettingsLine& line)
{
    // An open quote would run on into the next lines.
    if (!line.quotesClosed)
        return false;
    const std::string text = Trim(line.text);
    if (text.empty() || text.front() == '#')
        return true;
    if (text.front() == '[')
        return text.size() > 2 && text.find(']') == text.size() - 1;
    return line.equals != std::string::npos && !Trim(std::string_view(line.text).substr(0, line.equals)).empty();
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// How long a save waits for another run of the program to finish its own.
constexpr int kLockWaitMs = 5000;

// Why a save did not replace what stands at the settings file's name.
constexpr const char* kNotAFileReason =
    "Something other than a file stands at that name: a folder, a named pipe or a device.";
constexpr const char* kNotSettingsReason = "The file there does not hold %s's settings.";
// QSettings could not write the merged values into the private copy; it does not say why.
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
    if (!ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), file.content, file.error)) {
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

// Why what stands at the name may not be replaced by a save; empty for a settings file or nothing.
std::string WhyNotReplaced(const SettingsFileBytes& file)
{
    switch (file.state) {
    case SettingsFileState::usable:
        return {};
    case SettingsFileState::notSettings:
        return FormatText(kNotSettingsReason, kProductName);
    case SettingsFileState::cannotBeRead:
        break;
    }
    return file.error == EISDIR || file.error == EINVAL ? kNotAFileReason : SystemErrorText(file.error);
}

// A private copy of settings bytes and QSettings' parse of it, for reading and
// for merging changes in, so that QSettings neither opens nor replaces the
// user's file.
struct SettingsCopy {
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<QSettings> settings;
    // Why no copy could be made; empty when it was.
    std::string failure;
};

SettingsCopy CopyAndParse(const std::string& content, const std::string& section)
{
    SettingsCopy copy;
    copy.folder = std::make_unique<QTemporaryDir>();
    if (!copy.folder->isValid()) {
        copy.failure = "No temporary copy could be made: " + copy.folder->errorString().toStdString();
        return copy;
    }
    const QString path = copy.folder->filePath("settings.conf");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(content.data(), static_cast<qint64>(content.size())) != static_cast<qint64>(content.size()) ||
        !file.flush()) {
        copy.failure = "No temporary copy could be made: " + file.errorString().toStdString();
        return copy;
    }
    file.close();
    copy.settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    copy.settings->beginGroup(ToQString(section));
    return copy;
}

} // namespace

bool IsSettingsFileText(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (!IsUtf8(text) || std::any_of(text.begin(), text.end(), IsControlCharacter))
        return false;
    for (std::size_t at = 0; at < text.size();) {
        if (!IsSettingsLine(TakeSettingsLine(text, at)))
            return false;
    }
    return true;
}

ClProfileSection::ClProfileSection(std::string fileName, std::string section)
    : m_fileName(std::move(fileName)), m_section(std::move(section))
{
    if (m_fileName.empty())
        return;
    SettingsFileBytes file = ReadSettingsFile(m_fileName);
    m_state = file.state;
    m_unusableReason = WhyNotReplaced(file);
    if (m_state != SettingsFileState::usable || file.content.empty())
        return;
    SettingsCopy copy = CopyAndParse(file.content, m_section);
    // Without a private copy the file, just read as a settings file, is parsed
    // where it stands: it is only ever written through Sync.
    if (!copy.settings) {
        copy.settings = std::make_unique<QSettings>(QFile::decodeName(m_fileName.c_str()), QSettings::IniFormat);
        copy.settings->beginGroup(ToQString(m_section));
    }
    m_copyFolder = std::move(copy.folder);
    m_settings = std::move(copy.settings);
}

ClProfileSection::ClProfileSection(std::string fileName, SettingsFileState unusable)
    : m_fileName(std::move(fileName)), m_state(unusable)
{
}

ClProfileSection::~ClProfileSection() = default;

QVariant ClProfileSection::Value(const std::string& key) const
{
    const auto change = std::find_if(m_changes.rbegin(), m_changes.rend(),
                                     [&key](const auto& written) { return written.first == key; });
    if (change != m_changes.rend())
        return change->second ? *change->second : QVariant();
    return m_settings ? m_settings->value(ToQString(key)) : QVariant();
}

std::string ClProfileSection::ReadString(const std::string& key, const std::string& defaultValue) const
{
    const QVariant value = Value(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().toStdString();
    case QMetaType::QByteArray:
        return value.toByteArray().toStdString();
    default:
        return defaultValue;
    }
}

int ClProfileSection::ReadInt(const std::string& key, int defaultValue) const
{
    const QVariant value = Value(key);
    bool ok = false;
    qlonglong number = 0;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        number = value.toLongLong(&ok);
        break;
    case QMetaType::QString:
        number = value.toString().trimmed().toLongLong(&ok, 10);
        break;
    default:
        break;
    }
    const bool inRange = number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
    return ok && inRange ? static_cast<int>(number) : defaultValue;
}

void ClProfileSection::Write(const std::string& key, QVariant value)
{
    if (m_fileName.empty() || m_state != SettingsFileState::usable)
        return;
    m_changes.emplace_back(key, value.isValid() ? std::make_unique<QVariant>(std::move(value)) : nullptr);
}

void ClProfileSection::WriteString(const std::string& key, const std::string& value)
{
    if (IsUtf8(value))
        Write(key, ToQString(value));
    else
        Write(key, QByteArray::fromStdString(value));
}

void ClProfileSection::WriteInt(const std::string& key, int value)
{
    Write(key, value);
}

void ClProfileSection::Remove(const std::string& key)
{
    if (Value(key).isValid())
        Write(key, QVariant());
}

std::vector<int> ClProfileSection::StoredIndices(const std::string& prefix) const
{
    std::vector<int> indices;
    if (!m_settings)
        return indices;
    for (const QString& key : m_settings->childKeys()) {
        const std::string name = key.toStdString();
        if (!name.starts_with(prefix))
            continue;
        if (const auto index = ParseIndex(std::string_view(name).substr(prefix.size())))
            indices.push_back(*index);
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

std::optional<std::string> ClProfileSection::MergedFile()
{
    const SettingsFileBytes file = ReadSettingsFile(m_fileName);
    if (file.state != SettingsFileState::usable) {
        m_writeFailure = WhyNotReplaced(file);
        return std::nullopt;
    }
    SettingsCopy copy = CopyAndParse(file.content, m_section);
    if (!copy.settings) {
        m_writeFailure = copy.failure;
        return std::nullopt;
    }
    for (const auto& [key, value] : m_changes) {
        if (value)
            copy.settings->setValue(ToQString(key), *value);
        else
            copy.settings->remove(ToQString(key));
    }
    copy.settings->sync();
    std::string merged;
    int error = 0;
    // A format error only tells of lines the reader skips, a "#" comment among them.
    if (copy.settings->status() == QSettings::AccessError ||
        !ReadWholeFile(QFile::encodeName(copy.settings->fileName()).toStdString(),
                       std::numeric_limits<std::size_t>::max(), merged, error)) {
        m_writeFailure = kNotWrittenOutReason;
        return std::nullopt;
    }
    return merged;
}

bool ClProfileSection::Sync()
{
    m_writeFailure = m_unusableReason;
    if (m_fileName.empty() || m_state != SettingsFileState::usable)
        return false;
    if (m_changes.empty())
        return true;
    if (const int error = CreateFolderWithParents(FolderPart(m_fileName)); error != 0) {
        m_writeFailure = SystemErrorText(error);
        return false;
    }
    // Another run of the program saving at the same moment merges its changes after ours, not over them.
    QLockFile lock(QFile::decodeName((m_fileName + ".lock").c_str()));
    lock.tryLock(kLockWaitMs);
    const std::optional<std::string> merged = MergedFile();
    if (!merged)
        return false;
    int error = 0;
    // Looks once more at what stands at the name just before replacing it.
    if (!WriteFileReplacing(m_fileName, *merged, error)) {
        m_writeFailure = error == EEXIST ? kNotAFileReason : SystemErrorText(error);
        return false;
    }
    m_changes.clear();
    return true;
}
