/*
 * Writes a text as it stands or in double quotes, judging it one whole UTF-8 character at a time.
 */
#include "tools/LineText.h"

#include "engine/TextHelpers.h"

#include <cstdio>

namespace {

// Bytes other than line feed, carriage return and tab become \x and two lowercase hex digits, so
// 0x07 gives \x07; five chars hold those four and the terminator.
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
    // Steps by whole characters, so ShowsAsItIs is asked at the start of each.
    for (std::size_t at = 0; at < text.size(); at += Utf8CharacterLength(text, at))
        if (!ShowsAsItIs(text, at))
            return true;
    return false;
}

} // namespace

std::string QuotedText(std::string_view text)
{
    std::string quoted = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const std::string_view character = text.substr(at, Utf8CharacterLength(text, at));
        if (!ShowsAsItIs(text, at)) {
            for (const char byte : character)
                quoted += EscapedByte(byte);
        } else {
            // Escaping quote and backslash keeps a written \x or \n from being read as an escape.
            if (character == "\"" || character == "\\")
                quoted += '\\';
            quoted += character;
        }
        at += character.size();
    }
    return quoted + '"';
}

std::string LineText(std::string_view text)
{
    return MustBeQuoted(text) ? QuotedText(text) : std::string(text);
}
