#pragma once
// The text of a settings file, line by line as QSettings' reader takes it:
// whether a text is a settings file, and a save's merge of this run's values
// into the file as it stands. Plain text in and out; the file itself is
// ClSettingsStore's.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Whether `text` is a settings file as the program writes it and a careful hand
// edit keeps it: UTF-8 without control characters but tabs, every line blank,
// a comment (";" or "#" first), a "[section]" or a "key=value", read as
// QSettings reads them. A "\" keeps the next character in the line, a line end
// too; a ";" outside quotes starts a comment up to the line's end; quotes close
// on their line.
bool IsSettingsFileText(std::string_view text);

// One value written by this run, in the form QSettings gives it: its line and
// its section's header line; no line when it is removed.
struct WrittenLine {
    std::string section;
    std::string key;
    std::optional<std::string> line;
    std::string value;
    std::string header;
};

// The values `written` (section and key, in their order) as `copy`, a file
// QSettings wrote, holds them: each one's line, the text of its value and its
// section's header line; no line for a value the copy does not hold.
std::vector<WrittenLine> WrittenLinesIn(std::string_view copy,
                                        const std::vector<std::pair<std::string, std::string>>& written);

// `file` with the lines of the written values changed, removed or added; every
// other line as it stands, byte for byte. A value the file already holds in
// the written form keeps its line. New keys go after the last line of their
// section, a new section at the end of the file.
std::string MergeWrittenLines(std::string_view file, const std::vector<WrittenLine>& written);
