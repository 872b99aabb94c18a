#include "tools/LineText.h"

#include "platform/Utf8Text.h"

#include <cstdio>

namespace {

// The byte length of the character at `at` when it is printable, else 0.
std::size_t PrintableLength(std::string_view text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return lead >= 0x20 && lead != 0x7F ? 1 : 0;
    const std::size_t length = Utf8CharacterLength(text, at);
    // A lone byte at or above 0x80 starts no well-formed character.
    if (length == 1)
        return 0;
    const std::string_view character = text.substr(at, length);
    const bool c1Control = lead == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    const bool separator = character == "\u2028" || character == "\u2029";
    return c1Control || separator ? 0 : length;
}

std::string EscapedByte(char byte)
{
    switch (byte) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        char escape[5];
        std::snprintf(escape, sizeof escape, "\\x%02x", static_cast<unsigned char>(byte));
        return escape;
    }
}

bool MustBeQuoted(std::string_view text)
{
    if (text.starts_with('"'))
        return true;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PrintableLength(text, at);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

} // namespace

std::string QuotedText(std::string_view text)
{
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = PrintableLength(text, at);
        if (length == 0) {
            quoted += EscapedByte(text[at++]);
            continue;
        }
        if (text[at] == '"' || text[at] == '\\')
            quoted += '\\';
        quoted += text.substr(at, length);
        at += length;
    }
    return quoted + '"';
}

std::string LineText(std::string_view text)
{
    return MustBeQuoted(text) ? QuotedText(text) : std::string(text);
}
