#include "platform/Utf8Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

TEST(Utf8Text, IsUtf8AcceptsWellFormedSequencesOnly)
{
    const std::pair<std::string_view, bool> cases[] = {
        {"", true},
        {"plain ascii/path.txt", true},
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x81", true}, // two, three and four bytes
        {"\xF4\x8F\xBF\xBF", true},                          // U+10FFFF, the last
        {"\xED\x9F\xBF", true},                              // U+D7FF, just below the surrogates
        {"caf\xE9", false},                                  // Latin-1
        {"\x80", false},                                     // a stray continuation
        {"\xC3", false},                                     // cut short
        {"\xE2\x82", false},
        {"\xC0\xAF", false},                                 // overlong "/"
        {"\xE0\x80\xAF", false},
        {"\xF0\x80\x80\xAF", false},
        {"\xED\xA0\x80", false},                             // a surrogate
        {"\xF4\x90\x80\x80", false},                         // beyond U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xFF", false},
        {"a\xC3\x28", false},                                // a lead without its continuation
    };
    for (const auto& [bytes, wellFormed] : cases)
        EXPECT_EQ(IsUtf8(bytes), wellFormed) << testing::PrintToString(std::string(bytes));
}

// A cut never splits a character: "é" is 2 bytes, "€" 3 and the folder sign 4.
// A byte that starts no character is a character of its own, so ill-formed
// names are still cut, never past the limit.
TEST(Utf8Text, PrefixesEndWhereACharacterEnds)
{
    struct Case {
        std::string_view text;
        std::size_t maxBytes;
        std::size_t length;
    };
    const Case cases[] = {
        {"abc", 5, 3},
        {"abc", 2, 2},
        {"a\xC3\xA9" "b", 2, 1},
        {"a\xC3\xA9" "b", 3, 3},
        {"\xE2\x82\xAC\xE2\x82\xAC", 5, 3},
        {"\xF0\x9F\x93\x81x", 3, 0},
        {"\xF0\x9F\x93\x81x", 4, 4},
        {"caf\xE9\xE9\xE9", 5, 5},       // Latin-1: byte by byte
        {"\xE2\x82" "abc", 2, 2},         // a cut-short sequence: byte by byte
        {"\x80\x80\x80", 2, 2},
        {"", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8PrefixLength(c.text, c.maxBytes), c.length)
            << testing::PrintToString(std::string(c.text)) << " in " << c.maxBytes;
}

TEST(Utf8Text, ACharacterIsItsWholeSequenceOrOneByte)
{
    const std::string_view text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x93\x81\xC3(";
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 1}, {1, 2}, {3, 3}, {6, 4}, {10, 1}, {11, 1}, {7, 1}};
    for (const auto& [at, length] : cases)
        EXPECT_EQ(Utf8CharacterLength(text, at), length) << at;
}
