#pragma once
// Number and text conversions with the program's fixed formats, and the small
// text operations (trimming, case-insensitive comparison) every module uses.

// The UTF-8 helpers (IsUtf8 and how text is cut into characters) come with these.
#include "platform/Utf8Text.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

std::string IntToString(int value);              // "%d"
std::string DoubleToString(double value);        // "%0.3f"
std::string LongToString(long value);            // "%ld"
std::string UInt64ToString(std::uint64_t value); // decimal, unsigned

// Leading white space, an optional sign, then decimal digits up to the first other
// character; no digits give 0. A minus sign wraps, as strtoull does; overflow saturates.
std::uint64_t StringToUInt64(std::string_view text);
// Like atoi, but a value outside int's range is clamped instead of undefined.
int StringToInt(std::string_view text);
// The index of a numbered key ("12" of "Folder12"): decimal digits only, without
// sign or leading zeros, that fit an int; nothing for anything else.
std::optional<int> ParseIndex(std::string_view digits);

// "%d B" below 1024, else "%0.2f KB", "MB", "GB" or "TB" by powers of 1024.
std::string FormatFileSize(std::uint64_t size);
// "%.2d:%.2d:%.2d.%.3d" from milliseconds; hours are not limited to two digits.
std::string FormatDuration(double milliseconds);

// The texts in order with the separator between them.
std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator);

// printf-style formatting into a std::string.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// White space as the C locale sees it: blank, tab, CR, LF, VT, FF.
std::string Trim(std::string_view text);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text, std::string_view characters);

// Whether the character at `at` (below the text's size; the character as long
// as Utf8CharacterLength says) can be shown as it is. It cannot when it is a
// control character (U+0000 to U+001F, U+007F to U+009F), a line or paragraph
// separator (U+2028, U+2029), a bidirectional or invisible format character
// (U+061C, U+200B to U+200F, U+202A to U+202E, U+2060 to U+2069, U+FEFF), or
// a byte that starts no well-formed character: each of them breaks a line,
// hides itself or reorders the text around it, so that a name holding one
// could read as another.
bool ShowsAsItIs(std::string_view text, std::size_t at);

// Bytes as one line of UTF-8 in which each character that cannot be shown as
// it is (ShowsAsItIs) is replaced, in place, by one that can: a line break
// (LF, VT, FF, CR, NEL, line or paragraph separator) as "↵", any other C0
// control character or DEL as its control picture (a tab as "␉"), and a C1
// control character, a format character or a byte that starts no well-formed
// character as "�". A file name holding any of them then reads whole, in its
// own order, on one line of a list or report.
std::string VisibleText(std::string_view bytes);

// ASCII letters compared without case; every other byte as it is.
int CompareNoCase(std::string_view a, std::string_view b);
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string ToUpperAscii(std::string_view text);
std::string ToLowerAscii(std::string_view text);
