/*
 * Checks the engine's text helpers with tables of inputs and expected outputs. The tables cover
 * number-to-text and text-to-number conversion, file size and duration formatting, trimming and
 * case-insensitive comparison, and strict index parsing. They also cover which UTF-8 characters
 * may be shown as they are and how VisibleText stands in for the rest. Each row is checked on its
 * own, with its input streamed into the failure message so a failing row names itself.
 */
#include "engine/TextHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

TEST(TextHelpers, NumbersToText)
{
    EXPECT_EQ(IntToString(-42), "-42");
    EXPECT_EQ(LongToString(-1234567890L), "-1234567890");
    EXPECT_EQ(UInt64ToString(18446744073709551615ull), "18446744073709551615");
    // DoubleToString keeps three decimals: 2 / 3 = 0.6666… is rounded up to 0.667, and 12.345
    // keeps exactly its three digits.
    EXPECT_EQ(DoubleToString(12.345), "12.345");
    EXPECT_EQ(DoubleToString(2.0 / 3.0), "0.667");
}

TEST(TextHelpers, TextToNumbers)
{
    // Parsing skips leading blanks, takes an optional plus sign and stops at the first non-digit,
    // so " 42abc" gives 42 and "\t 0012" gives 12. Text with no digits, the empty string included,
    // gives 0.
    const std::vector<std::pair<std::string, std::uint64_t>> unsignedCases = {
        {" 42abc", 42},
        {"abc", 0},
        {"", 0},
        {"+7", 7},
        {"\t 0012", 12},
        {"18446744073709551615", 18446744073709551615ull},
        {"99999999999999999999999", UINT64_MAX}, // saturates like the C library
    };
    for (const auto& [text, expected] : unsignedCases)
        EXPECT_EQ(StringToUInt64(text), expected) << text;

    // StringToInt clamps to the int range in both directions instead of wrapping: 2147483648, one
    // past INT_MAX, gives INT_MAX, and -99999999999 gives INT_MIN.
    const std::vector<std::pair<std::string, int>> intCases = {
        {" 42abc", 42},
        {"abc", 0},
        {"-17", -17},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-99999999999", INT_MIN},
        {"2000000000000", INT_MAX},
    };
    for (const auto& [text, expected] : intCases)
        EXPECT_EQ(StringToInt(text), expected) << text;
}

TEST(TextHelpers, FormatFileSize)
{
    // Sizes below 1024 print as whole bytes; from 1024 on they print with two decimals in the
    // largest unit that keeps the number below 1024, up to TB. 1536 / 1024 = 1.5 gives 1.50 KB.
    // 1048575 is one byte short of 1 MB, so it stays in KB and its 1023.999… rounds to 1024.00.
    // 2^40 * 2048 shows that TB is the largest unit.
    const std::vector<std::pair<std::uint64_t, std::string>> cases = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.00 KB"},
        {1536, "1.50 KB"},
        {1048575, "1024.00 KB"},
        {1048576, "1.00 MB"},
        {1ull << 30, "1.00 GB"},
        {1ull << 40, "1.00 TB"},
        {(1ull << 40) * 2048, "2048.00 TB"},
    };
    for (const auto& [size, expected] : cases)
        EXPECT_EQ(FormatFileSize(size), expected) << size;
}

TEST(TextHelpers, FormatDuration)
{
    // Milliseconds become hours:minutes:seconds.milliseconds: 3723004 = 3600000 (1 h) + 120000 (2
    // min) + 3000 (3 s) + 4. Hours neither wrap at 24 nor stop at two digits (360000000 ms is 100
    // h). The fraction of 1234.9 is dropped, not rounded, giving .234.
    const std::vector<std::pair<double, std::string>> cases = {
        {0, "00:00:00.000"},
        {3723004, "01:02:03.004"},
        {360000000, "100:00:00.000"},
        {1234.9, "00:00:01.234"},
    };
    for (const auto& [ms, expected] : cases)
        EXPECT_EQ(FormatDuration(ms), expected) << ms;
}

TEST(TextHelpers, TrimAndCaseInsensitiveComparison)
{
    // Spaces, tabs, CR and LF are all stripped from both ends, and an all-blank string trims to
    // empty.
    EXPECT_EQ(Trim("  \t*.txt \r\n"), "*.txt");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(TrimLeft("  a "), "a ");
    EXPECT_EQ(TrimRight("  a "), "  a");
    // The second argument replaces the set of characters to strip, so only the slashes go here.
    EXPECT_EQ(Trim("//a//", "/"), "a");
    // Only case is ignored; a trailing space still makes the strings differ.
    EXPECT_TRUE(EqualsNoCase("*.TXT", "*.txt"));
    EXPECT_FALSE(EqualsNoCase("*.txt", "*.txt "));
    // Three-way comparison on case-folded text: 'c' < 'd' decides the first pair, and when one
    // string is a prefix of the other the longer one is greater.
    EXPECT_LT(CompareNoCase("abc", "ABD"), 0);
    EXPECT_GT(CompareNoCase("abcd", "ABC"), 0);
    // Bytes beyond ASCII compare as they are.
    EXPECT_NE(CompareNoCase("\xc3\xa4", "\xc3\x84"), 0);
}

TEST(TextHelpers, ParseIndexTakesPlainDecimalIndicesOnly)
{
    // Only a canonical non-negative decimal that fits in an int is accepted. It must have no sign,
    // no blanks, no leading zero except the single "0", no trailing characters and only ASCII
    // digits. 2147483648 is INT_MAX + 1 and is refused, not clamped as StringToInt does.
    const std::pair<std::string_view, std::optional<int>> cases[] = {
        {"0", 0}, {"7", 7}, {"12", 12}, {"2147483647", 2147483647},
        {"", std::nullopt}, {"012", std::nullopt}, {"00", std::nullopt}, {"-1", std::nullopt},
        {"+1", std::nullopt}, {"1a", std::nullopt}, {" 1", std::nullopt}, {"2147483648", std::nullopt},
        {"\xD9\xA1", std::nullopt}, // an Arabic-Indic digit one
    };
    for (const auto& [text, index] : cases)
        EXPECT_EQ(ParseIndex(text), index) << text;
}

// Each range of characters that cannot be shown as they are, with the
// characters just outside it.
TEST(TextHelpers, ShowsAsItIsRefusesWhatBreaksHidesOrReorders)
{
    // ShowsAsItIs(text, offset) judges the single UTF-8 character that starts at offset. Malformed
    // input is refused as well: a byte that cannot start a sequence, an overlong encoding, a
    // sequence cut short and an encoded surrogate.
    const std::pair<std::string_view, bool> cases[] = {
        {"a", true},
        {std::string_view("\0", 1), false},
        {"\x1F", false},
        {" ", true},
        {"~", true},
        {"\x7F", false},
        {"\xC2\x80", false},
        {"\xC2\x9F", false},
        {"\xC2\xA0", true},      // no-break space
        {"\xD8\x9B", true},      // U+061B
        {"\xD8\x9C", false},     // Arabic letter mark
        {"\xD8\x9D", true},      // U+061D
        {"\xE2\x80\x8A", true},  // hair space
        {"\xE2\x80\x8B", false}, // zero-width space
        {"\xE2\x80\x8F", false}, // right-to-left mark
        {"\xE2\x80\x90", true},  // hyphen
        {"\xE2\x80\xA7", true},  // hyphenation point
        {"\xE2\x80\xA8", false}, // line separator
        {"\xE2\x80\xA9", false}, // paragraph separator
        {"\xE2\x80\xAA", false}, // left-to-right embedding
        {"\xE2\x80\xAE", false}, // right-to-left override
        {"\xE2\x80\xAF", true},  // narrow no-break space
        {"\xE2\x81\x9F", true},  // medium mathematical space
        {"\xE2\x81\xA0", false}, // word joiner
        {"\xE2\x81\xA9", false}, // pop directional isolate
        {"\xE2\x81\xAA", true},  // U+206A
        {"\xEF\xBB\xBC", true},  // U+FEFC
        {"\xEF\xBB\xBF", false}, // zero-width no-break space
        {"\xEF\xBF\xBD", true},  // replacement character
        {"\xF0\x9F\x98\x80", true},
        {"\xFF", false},
        {"\xC0\xAF", false},     // an overlong "/"
        {"\xE2\x80", false},     // cut short
        {"\xED\xA0\x80", false}, // a surrogate
    };
    for (const auto& [character, shows] : cases)
        EXPECT_EQ(ShowsAsItIs(character, 0), shows) << character;
    // Only the character at the place asked about counts.
    EXPECT_TRUE(ShowsAsItIs("\xE2\x80\xAE" "a", 3));
    // The override above takes three bytes, so offset 3 lands on the 'a'; here offset 1 lands on
    // the first byte of the override that follows the 'a'.
    EXPECT_FALSE(ShowsAsItIs("a\xE2\x80\xAE", 1));
}

TEST(TextHelpers, VisibleTextShowsEveryCharacterOnOneLine)
{
    constexpr std::string_view kLineBreak = "\xE2\x86\xB5";   // U+21B5
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
    const std::string lineBreak(kLineBreak);
    const std::string replacement(kReplacement);
    // Each line-break character becomes one U+21B5: LF, CR, VT, FF, next line, and the line and
    // paragraph separators. So CR LF yields two marks. Other control bytes and DEL get a visible
    // symbol of their own. Anything ShowsAsItIs refuses becomes U+FFFD, and in these rows each
    // byte of a malformed sequence gets its own replacement. Text that shows as it is passes
    // through byte for byte.
    const std::pair<std::string_view, std::string> cases[] = {
        {"", ""},
        {"/data/plain name.txt", "/data/plain name.txt"},
        {"/data/evil\n/data/a", "/data/evil" + lineBreak + "/data/a"},
        {"a\r\nb", "a" + lineBreak + lineBreak + "b"},
        {"\v\f", lineBreak + lineBreak},
        {"a\xC2\x85" "b", "a" + lineBreak + "b"},          // next line
        {"\xE2\x80\xA8\xE2\x80\xA9", lineBreak + lineBreak}, // line and paragraph separators
        {"tab\there", "tab\xE2\x90\x89here"},                // U+2409
        {std::string_view("nul\0end", 7), "nul\xE2\x90\x80" "end"},
        {"\x1B[31m", "\xE2\x90\x9B[31m"},  // an escape sequence
        {"\x1F\x7F", "\xE2\x90\x9F\xE2\x90\xA1"},
        {"c1\xC2\x9B", "c1" + replacement},
        {"bad\xFF\xFE", "bad" + replacement + replacement},
        {"cut\xE2\x82", "cut" + replacement + replacement},
        {"\xC0\xAF", replacement + replacement}, // an overlong "/"
        {"invoice\xE2\x80\xAE" "fdp.exe", "invoice" + replacement + "fdp.exe"}, // a right-to-left override
        {"\xEF\xBB\xBFzero\xE2\x80\x8Bwidth\xE2\x81\xA6", replacement + "zero" + replacement + "width" + replacement},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xC2\xA0"},
    };
    for (const auto& [bytes, shown] : cases) {
        EXPECT_EQ(VisibleText(bytes), shown) << bytes;
        // The result must be valid UTF-8 for every input, the malformed rows included.
        EXPECT_TRUE(IsUtf8(VisibleText(bytes))) << bytes;
    }
}
