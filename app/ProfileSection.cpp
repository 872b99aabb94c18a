#include "app/ProfileSection.h"

#include "engine/TextHelpers.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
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

// False when the file holds anything but settings lines. Whether a file that
// cannot be read may be taken is told by what QSettings made of it.
bool HoldsOnlySettingsLines(const std::string& path)
{
    std::string content;
    int error = 0;
    return !ReadWholeFile(path, std::numeric_limits<std::size_t>::max(), content, error) ||
        IsSettingsFileText(content);
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Whether the file QSettings just read could not be read. Its status alone does
// not tell: QSettings keeps the changes an earlier object of the same file
// could not write and tries them again as the next object is made, and a
// failure there shows as the same error as an unreadable file.
bool CannotBeRead(const QSettings& settings)
{
    switch (settings.status()) {
    case QSettings::NoError:
        return false;
    case QSettings::FormatError:
        return true;
    default: {
        const QFileInfo file(settings.fileName());
        return file.exists() && (!file.isFile() || !file.isReadable());
    }
    }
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

ClProfileSection::ClProfileSection(const std::string& organization, const std::string& application,
                                   const std::string& section)
{
    if (organization.empty() || application.empty())
        return;
    m_settings = std::make_unique<QSettings>(ToQString(organization), ToQString(application));
    // The user's own file only: values must not come from the organization's
    // common file or from the system-wide files QSettings would consult too.
    m_settings->setFallbacksEnabled(false);
    m_settings->beginGroup(ToQString(section));
    m_fileName = QFile::encodeName(m_settings->fileName()).toStdString();
    // The file is read as the object is made; a missing file is no error. Its
    // own lines tell whether it is ours: the reader takes much that is not.
    if (CannotBeRead(*m_settings) || !HoldsOnlySettingsLines(m_fileName)) {
        m_unreadable = true;
        m_settings.reset();
    }
}

ClProfileSection::ClProfileSection(std::string unreadableFileName)
    : m_fileName(std::move(unreadableFileName)), m_unreadable(true)
{
}

ClProfileSection::~ClProfileSection() = default;

QVariant ClProfileSection::Value(const std::string& key) const
{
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

void ClProfileSection::WriteString(const std::string& key, const std::string& value)
{
    if (!m_settings)
        return;
    if (IsUtf8(value))
        m_settings->setValue(ToQString(key), ToQString(value));
    else
        m_settings->setValue(ToQString(key), QByteArray::fromStdString(value));
}

void ClProfileSection::WriteInt(const std::string& key, int value)
{
    if (!m_settings)
        return;
    m_settings->setValue(ToQString(key), value);
}

void ClProfileSection::Remove(const std::string& key)
{
    if (m_settings)
        m_settings->remove(ToQString(key));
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

bool ClProfileSection::Sync()
{
    if (!m_settings)
        return false;
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError)
        return true;
    // QSettings tells no more than that the write failed: the reason is looked
    // for by trying what its write does (a new file beside this one, renamed over it).
    m_writeError = ProbeReplacing(m_fileName);
    return false;
}
