/*
 * Tests ClStringTokenizer by draining it through HasMoreTokens and NextToken. Across the table, a
 * text with n delimiters gives n+1 tokens, keeping empty ones at either end and between
 * neighbours. A delimiter of several characters matches only as a whole, and ignoreCase decides
 * whether "X" splits on "x".
 */
#include "app/StringTokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

// Collects every token in order, so each case compares one whole vector against its expected list.
std::vector<std::string> Tokens(const std::string& text, const std::string& delimiter, bool ignoreCase)
{
    ClStringTokenizer tokenizer(text, delimiter, ignoreCase);
    std::vector<std::string> tokens;
    while (tokenizer.HasMoreTokens())
        tokens.push_back(tokenizer.NextToken());
    return tokens;
}

struct TokenCase {
    std::string text;
    std::string delimiter;
    bool ignoreCase;
    std::vector<std::string> expected;
};

} // namespace

TEST(StringTokenizer, SplitsIntoDelimiterCountPlusOneTokens)
{
    const std::vector<TokenCase> cases = {
        {"a;b;c", ";", false, {"a", "b", "c"}},
        {"a;;b", ";", false, {"a", "", "b"}},
        {";a", ";", false, {"", "a"}},
        {"a;", ";", false, {"a", ""}},
        {"", ";", false, {""}},
        {"abc", ";", false, {"abc"}},
        {"x\r\ny", "\r\n", true, {"x", "y"}},
        {"x\ny", "\r\n", true, {"x\ny"}},
        {"aXbxc", "x", true, {"a", "b", "c"}},
        {"Ax", "x", true, {"A", ""}},
        {"aXbxc", "x", false, {"aXb", "c"}},
        {"1.0.2               ", ".", false, {"1", "0", "2               "}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tokens(c.text, c.delimiter, c.ignoreCase), c.expected) << "text: " << c.text;
}

TEST(StringTokenizer, NextTokenPastTheEndThrows)
{
    ClStringTokenizer tokenizer("a", ";", false);
    EXPECT_EQ(tokenizer.NextToken(), "a");
    EXPECT_FALSE(tokenizer.HasMoreTokens());
    // After the only token of "a", a further NextToken throws out_of_range instead of returning an
    // empty token.
    EXPECT_THROW(tokenizer.NextToken(), std::out_of_range);
    // An empty delimiter is refused when the tokenizer is constructed.
    EXPECT_THROW(ClStringTokenizer("a", "", false), std::invalid_argument);
}
