#include "app/ProfileSection.h"

#include "app/ProductInfo.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/FolderLock.h"
#include "platform/Process.h"
#include "platform/Utf8Text.h"
#include "platform/WholeFile.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <map>
#include <optional>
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

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of a settings file as QSettings' reader takes it.
struct SettingsLine {
    // Up to its comment, escapes as they stand, a continued line joined on.
    std::string text;
    // The first "=" outside quotes and escapes.
    std::size_t equals = std::string::npos;
    bool quotesClosed = true;
    // Where it stands in the file: its first byte, its line end (past a
    // continued line), and the first byte after that line end.
    std::size_t begin = 0;
    std::size_t contentEnd = 0;
    std::size_t end = 0;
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
    line.begin = at;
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
    line.contentEnd = at;
    if (at < file.size())
        SkipLineEnd(file, at);
    line.end = at;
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

int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// The number of `digits` hexadecimal digits at `at`, or -1.
int HexNumber(std::string_view text, std::size_t at, std::size_t digits)
{
    if (at + digits > text.size())
        return -1;
    int number = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0)
            return -1;
        number = number * 16 + digit;
    }
    return number;
}

// A section or key name as QSettings reads it: "%XX" and "%UXXXX" stand for
// their character, "\" for "/".
std::string UnescapedName(std::string_view text)
{
    QString name;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char character = text[at];
        const int wide =
            character == '%' && at + 1 < text.size() && text[at + 1] == 'U' ? HexNumber(text, at + 2, 4) : -1;
        const int narrow = character == '%' && wide < 0 ? HexNumber(text, at + 1, 2) : -1;
        if (wide >= 0) {
            name += QChar(static_cast<char16_t>(wide));
            at += 5;
        } else if (narrow >= 0) {
            name += QChar(static_cast<char16_t>(narrow));
            at += 2;
        } else {
            name += character == '\\' ? QChar('/') : QChar(static_cast<unsigned char>(character));
        }
    }
    return name.toStdString();
}

// A line of a settings file with what it names: a "[section]", or a key of the
// section above it with the text of its value; neither for a blank or a comment.
struct NamedLine {
    SettingsLine line;
    bool isSection = false;
    std::string section;
    std::string key;
    std::string value;
};

bool IsKeyLine(const NamedLine& named)
{
    return !named.key.empty();
}

std::vector<NamedLine> NamedLines(std::string_view file)
{
    std::vector<NamedLine> lines;
    std::string section;
    for (std::size_t at = file.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; at < file.size();) {
        NamedLine named;
        named.line = TakeSettingsLine(file, at);
        const std::string text = Trim(named.line.text);
        if (!text.empty() && text.front() == '[' && text.back() == ']') {
            section = UnescapedName(std::string_view(text).substr(1, text.size() - 2));
            named.isSection = true;
        } else if (!text.empty() && text.front() != '#' && named.line.equals != std::string::npos) {
            named.key = UnescapedName(Trim(std::string_view(named.line.text).substr(0, named.line.equals)));
            named.value = Trim(std::string_view(named.line.text).substr(named.line.equals + 1));
        }
        named.section = section;
        lines.push_back(std::move(named));
    }
    return lines;
}

std::string_view Content(std::string_view file, const SettingsLine& line)
{
    return file.substr(line.begin, line.contentEnd - line.begin);
}

// One value written by this run, in the form QSettings gives it: its line and
// its section's header line; no line when it is removed.
struct WrittenLine {
    std::string section;
    std::string key;
    std::optional<std::string> line;
    std::string value;
    std::string header;
};

// What a save does to one line of the file as it stands.
struct LineEdit {
    std::optional<std::string> replacement;
    bool removed = false;
    // Lines of new keys that follow it, each with its line end.
    std::string followedBy;
};

// `file` with the lines of the written values changed, removed or added; every
// other line as it stands, byte for byte. A value the file already holds in
// the written form keeps its line. New keys go after the last line of their
// section, a new section at the end of the file.
std::string MergeWrittenLines(std::string_view file, const std::vector<WrittenLine>& written)
{
    const std::string lineEnd = file.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
    const std::vector<NamedLine> lines = NamedLines(file);
    std::vector<LineEdit> edits(lines.size());
    std::vector<std::pair<std::string, std::string>> newSections; // header, then key lines
    for (const WrittenLine& value : written) {
        std::optional<std::size_t> lastOfSection;
        bool found = false;
        for (std::size_t index = 0; index < lines.size(); ++index) {
            const NamedLine& named = lines[index];
            if (named.section != value.section)
                continue;
            if (named.isSection || IsKeyLine(named))
                lastOfSection = index;
            if (named.key != value.key)
                continue;
            found = true;
            if (!value.line)
                edits[index].removed = true;
            else if (named.value != value.value)
                edits[index].replacement = *value.line;
        }
        if (found || !value.line)
            continue;
        if (lastOfSection) {
            edits[*lastOfSection].followedBy += *value.line + lineEnd;
            continue;
        }
        auto section = std::find_if(newSections.begin(), newSections.end(),
                                    [&value](const auto& added) { return added.first == value.header; });
        if (section == newSections.end())
            section = newSections.insert(newSections.end(), {value.header, ""});
        section->second += *value.line + lineEnd;
    }
    std::string merged(file.substr(0, lines.empty() ? file.size() : lines.front().line.begin));
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const SettingsLine& line = lines[index].line;
        const LineEdit& edit = edits[index];
        if (!edit.removed) {
            merged += edit.replacement ? std::string_view(*edit.replacement) : Content(file, line);
            merged += file.substr(line.contentEnd, line.end - line.contentEnd);
        }
        if (!edit.followedBy.empty() && !merged.empty() && !IsLineEnd(merged.back()))
            merged += lineEnd;
        merged += edit.followedBy;
    }
    for (const auto& [header, keyLines] : newSections) {
        if (!merged.empty() && !IsLineEnd(merged.back()))
            merged += lineEnd;
        if (!merged.empty())
            merged += lineEnd;
        merged += header + lineEnd + keyLines;
    }
    return merged;
}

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

bool IsSettingsFileText(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    if (!IsUtf8(text) || std::any_of(text.begin(), text.end(), IsControlCharacter))
        return false;
    for (std::size_t at = 0; at < text.size();) {
        if (!IsSettingsLine(TakeSettingsLine(text, at)))
            return false;
    }
    return true;
}

// --- the store ---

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
    std::map<std::pair<std::string, std::string>, const NamedLine*> copyLines;
    std::map<std::string, std::string> copyHeaders;
    const std::vector<NamedLine> lines = NamedLines(copy);
    for (const NamedLine& named : lines) {
        if (named.isSection)
            copyHeaders[named.section] = Trim(Content(copy, named.line));
        else if (IsKeyLine(named))
            copyLines[{named.section, named.key}] = &named;
    }
    std::vector<WrittenLine> written;
    for (const auto& [section, key] : m_written) {
        WrittenLine value{section, key, std::nullopt, {}, copyHeaders[section]};
        if (const auto found = copyLines.find({section, key}); found != copyLines.end()) {
            value.line = std::string(Content(copy, found->second->line));
            value.value = found->second->value;
        }
        written.push_back(std::move(value));
    }
    merged = MergeWrittenLines(file.content, written);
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

// --- one section ---

QVariant ClProfileSection::Value(const std::string& key) const
{
    return m_store ? m_store->Value(m_section, key) : QVariant();
}

void ClProfileSection::Write(const std::string& key, const QVariant& value)
{
    if (m_store)
        m_store->Write(m_section, key, value);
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
    if (!m_store)
        return indices;
    for (const std::string& name : m_store->Keys(m_section)) {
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
    return m_store && m_store->Save();
}

SettingsFileState ClProfileSection::State() const
{
    return m_store ? m_store->State() : SettingsFileState::usable;
}

std::string ClProfileSection::FileName() const
{
    return m_store ? m_store->FileName() : std::string();
}
