/*
 * Turns numbers, sizes and durations into text, reads integers that saturate instead of wrapping,
 * trims and compares text by ASCII rules only, and makes byte strings safe to show. FormatText is
 * the one place text is built from a printf format, and the number and size writers all go through
 * it. VisibleText walks a string one UTF-8 character at a time. It asks CodePointAt and the range
 * table whether each character may be shown, and StandIn picks what replaces one that may not.
 */
#include "engine/TextHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <vector>

namespace {

// Only these six ASCII characters count as white space, for IsSpace and for the trims; no
// non-ASCII space is ever trimmed.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool IsSpace(char c)
{
    return kWhiteSpace.find(c) != std::string_view::npos;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Only A to Z change, so a byte of a multibyte UTF-8 character passes through untouched and the
// result never depends on the locale.
char LowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char UpperAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Skips white space and an optional sign; returns whether the sign was minus.
bool SkipSpaceAndSign(std::string_view text, std::size_t& i)
{
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return negative;
}

// Reads decimal digits from i; saturates at UINT64_MAX and reports overflow.
std::uint64_t ReadDigits(std::string_view text, std::size_t& i, bool& overflow)
{
    std::uint64_t value = 0;
    overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        const auto digit = static_cast<std::uint64_t>(text[i] - '0');
        // Adding this digit stays within range only while value * 10 + digit <= UINT64_MAX, which
        // is value <= (UINT64_MAX - digit) / 10. Example: 1844674407370955161 then 6 gives
        // (18446744073709551609) / 10 = 1844674407370955160, so it overflows; with 5 it just fits,
        // giving UINT64_MAX. After an overflow the remaining digits are still consumed.
        if (value > (UINT64_MAX - digit) / 10) {
            overflow = true;
            value = UINT64_MAX;
        } else if (!overflow) {
            value = value * 10 + digit;
        }
    }
    return value;
}

constexpr std::string_view kShownLineBreak = "\xE2\x86\xB5";   // U+21B5
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD
// The control pictures U+2400 to U+241F stand for the C0 controls, U+2421 for DEL.
constexpr char kControlPictureLead[] = "\xE2\x90";
constexpr unsigned char kControlPictureBase = 0x80;
constexpr std::string_view kDeletePicture = "\xE2\x90\xA1";

bool IsLineBreak(std::string_view character)
{
    constexpr std::string_view kLineBreaks[] = {"\n", "\v", "\f", "\r", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9"};
    return std::find(std::begin(kLineBreaks), std::end(kLineBreaks), character) != std::end(kLineBreaks);
}

// The code point of the well-formed character at `at`, or nothing when the
// byte there starts none.
std::optional<char32_t> CodePointAt(std::string_view text, std::size_t at)
{
    const std::size_t length = Utf8CharacterLength(text, at);
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80)
        return lead;
    // A lead byte of 0x80 or above whose length comes back as 1 starts no usable character.
    if (length == 1)
        return std::nullopt;
    // The lead byte holds the top 7 - length bits of the value, each byte after it six more.
    char32_t value = lead & (0x7Fu >> length);
    // Example: "é" is C3 A9 with length 2. The lead gives 0xC3 & (0x7F >> 2) = 0x03, and (0x03 <<
    // 6) | 0x29 = 0xE9.
    for (const char byte : text.substr(at + 1, length - 1))
        value = (value << 6) | (static_cast<unsigned char>(byte) & 0x3Fu);
    return value;
}

struct CodePointRange {
    char32_t first;
    char32_t last;
};

// Code points that are replaced when shown, because they are invisible, break lines or reorder the
// text around them.
constexpr CodePointRange kNotShownAsTheyAre[] = {
    {0x0000, 0x001F}, // the C0 controls
    {0x007F, 0x009F}, // DEL and the C1 controls
    {0x061C, 0x061C}, // Arabic letter mark
    {0x200B, 0x200F}, // zero-width space and joiners, left-to-right and right-to-left marks
    {0x2028, 0x2029}, // line and paragraph separators
    {0x202A, 0x202E}, // bidirectional embeddings and overrides, and their end
    {0x2060, 0x2069}, // word joiner, invisible operators, bidirectional isolates
    {0xFEFF, 0xFEFF}, // zero-width no-break space (the byte order mark)
};

bool IsNeverShownAsItIs(char32_t codePoint)
{
    return std::any_of(
        std::begin(kNotShownAsTheyAre), std::end(kNotShownAsTheyAre),
        [codePoint](const CodePointRange& range) { return codePoint >= range.first && codePoint <= range.last; });
}

// What stands in a visible text for a character that cannot be shown as it is.
std::string StandIn(std::string_view character)
{
    const auto first = static_cast<unsigned char>(character[0]);
    // Line breaks are tested first, so "\n" and "\r" become the line-break sign rather than their
    // control pictures.
    if (IsLineBreak(character))
        return std::string(kShownLineBreak);
    // Other C0 bytes map onto their pictures: tab 0x09 becomes E2 90 89, that is U+2409. C1
    // controls, invisible marks and each malformed byte get the replacement character.
    if (first < 0x20)
        return kControlPictureLead + std::string(1, static_cast<char>(kControlPictureBase + first));
    if (first == 0x7F)
        return std::string(kDeletePicture);
    return std::string(kReplacementCharacter);
}

} // namespace

std::string FormatText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf consumes the argument list, so the length is measured on a copy and the real list
    // is kept for the second call.
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    // A zero length, or a negative one on an encoding error, gives an empty string.
    if (length > 0) {
        // One extra byte for the terminator that vsnprintf always writes.
        std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<std::size_t>(length));
    }
    va_end(args);
    return result;
}

std::string JoinTexts(const std::vector<std::string>& texts, std::string_view separator)
{
    std::string joined;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i > 0)
            joined += separator;
        joined += texts[i];
    }
    return joined;
}

std::string IntToString(int value)
{
    return FormatText("%d", value);
}

std::string DoubleToString(double value)
{
    return FormatText("%0.3f", value);
}

std::string LongToString(long value)
{
    return FormatText("%ld", value);
}

std::string UInt64ToString(std::uint64_t value)
{
    return FormatText("%" PRIu64, value);
}

std::uint64_t StringToUInt64(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, i);
    bool overflow = false;
    const std::uint64_t value = ReadDigits(text, i, overflow);
    if (overflow)
        return UINT64_MAX;
    // A minus sign negates in two's complement, so "-1" gives UINT64_MAX, the same as an overflow.
    // Text with no digits gives 0.
    return negative ? (~value + 1) : value;
}

int StringToInt(std::string_view text)
{
    std::size_t i = 0;
    const bool negative = SkipSpaceAndSign(text, i);
    bool overflow = false;
    const std::uint64_t magnitude = ReadDigits(text, i, overflow);
    // Clamps to the int range. "-2147483648" has magnitude INT_MAX + 1 and yields INT_MIN without
    // negating an int that would overflow.
    if (negative)
        return magnitude >= static_cast<std::uint64_t>(INT_MAX) + 1 ? INT_MIN : -static_cast<int>(magnitude);
    return magnitude >= static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(magnitude);
}

std::optional<int> ParseIndex(std::string_view digits)
{
    const bool onlyDigits = !digits.empty() && std::all_of(digits.begin(), digits.end(), IsDigit);
    // Only bare digits are accepted, with no sign or spaces, and no leading zero except "0"
    // itself, so "007" is rejected.
    if (!onlyDigits || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    // from_chars reports a value above INT_MAX as out of range, so that gives nothing rather than
    // a clamped index.
    if (error != std::errc() || end != digits.data() + digits.size())
        return std::nullopt;
    return index;
}

// Binary units: 1023 gives "1023 B" and 1536 gives "1.50 KB". Anything from 2^40 bytes up is shown
// in TB.
std::string FormatFileSize(std::uint64_t size)
{
    constexpr std::uint64_t kKilo = 1024;
    const double value = static_cast<double>(size);
    if (size < kKilo)
        return FormatText("%d B", static_cast<int>(size));
    if (size < kKilo * kKilo)
        return FormatText("%0.2f KB", value / 1024.0);
    if (size < kKilo * kKilo * kKilo)
        return FormatText("%0.2f MB", value / (1024.0 * 1024.0));
    if (size < kKilo * kKilo * kKilo * kKilo)
        return FormatText("%0.2f GB", value / (1024.0 * 1024.0 * 1024.0));
    return FormatText("%0.2f TB", value / (1024.0 * 1024.0 * 1024.0 * 1024.0));
}

std::string FormatDuration(double milliseconds)
{
    // Truncation toward zero at every step, as integer conversion does.
    const auto hours = static_cast<long long>(milliseconds / 3600000.0);
    double rest = milliseconds - static_cast<double>(hours) * 3600000.0;
    const auto minutes = static_cast<long long>(rest / 60000.0);
    rest -= static_cast<double>(minutes) * 60000.0;
    const auto seconds = static_cast<long long>(rest / 1000.0);
    rest -= static_cast<double>(seconds) * 1000.0;
    const auto millis = static_cast<long long>(rest);
    return FormatText("%.2lld:%.2lld:%.2lld.%.3lld", hours, minutes, seconds, millis);
}

std::string Trim(std::string_view text, std::string_view characters)
{
    const auto first = text.find_first_not_of(characters);
    // Text made only of the trimmed characters, or empty text, gives an empty string.
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}

std::string Trim(std::string_view text)
{
    return Trim(text, kWhiteSpace);
}

std::string TrimLeft(std::string_view text)
{
    const auto first = text.find_first_not_of(kWhiteSpace);
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string TrimRight(std::string_view text)
{
    const auto last = text.find_last_not_of(kWhiteSpace);
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

int CompareNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The lowered bytes are compared as unsigned values, so bytes of 0x80 and above sort after
        // all ASCII.
        const auto ca = static_cast<unsigned char>(LowerAscii(a[i]));
        const auto cb = static_cast<unsigned char>(LowerAscii(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // When one text is a prefix of the other, the shorter sorts first: "abc" against "ABCD" gives
    // -1.
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

std::string ToUpperAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = UpperAscii(c);
    return result;
}

std::string ToLowerAscii(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        c = LowerAscii(c);
    return result;
}

bool ShowsAsItIs(std::string_view text, std::size_t at)
{
    const std::optional<char32_t> codePoint = CodePointAt(text, at);
    return codePoint && !IsNeverShownAsItIs(*codePoint);
}

std::string VisibleText(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = Utf8CharacterLength(bytes, at);
        const std::string_view character = bytes.substr(at, length);
        // Example: "a\tb" becomes "a", then U+2409, then "b".
        shown += ShowsAsItIs(bytes, at) ? std::string(character) : StandIn(character);
        at += length;
    }
    return shown;
}
