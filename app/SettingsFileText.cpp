#include "app/SettingsFileText.h"

#include "engine/TextHelpers.h"
#include "platform/Utf8Text.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <map>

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

// What a save does to one line of the file as it stands.
struct LineEdit {
    std::optional<std::string> replacement;
    bool removed = false;
    // Lines of new keys that follow it, each with its line end.
    std::string followedBy;
};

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

std::vector<WrittenLine> WrittenLinesIn(std::string_view copy,
                                        const std::vector<std::pair<std::string, std::string>>& written)
{
    std::map<std::pair<std::string, std::string>, const NamedLine*> copyLines;
    std::map<std::string, std::string> copyHeaders;
    const std::vector<NamedLine> lines = NamedLines(copy);
    for (const NamedLine& named : lines) {
        if (named.isSection)
            copyHeaders[named.section] = Trim(Content(copy, named.line));
        else if (IsKeyLine(named))
            copyLines[{named.section, named.key}] = &named;
    }
    std::vector<WrittenLine> writtenLines;
    for (const auto& [section, key] : written) {
        WrittenLine value{section, key, std::nullopt, {}, copyHeaders[section]};
        if (const auto found = copyLines.find({section, key}); found != copyLines.end()) {
            value.line = std::string(Content(copy, found->second->line));
            value.value = found->second->value;
        }
        writtenLines.push_back(std::move(value));
    }
    return writtenLines;
}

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
