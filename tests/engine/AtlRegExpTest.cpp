#include "engine/AtlRegExp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MatchCase {
    std::string pattern;
    std::string name;
    bool matches;
};

bool Matches(const std::string& pattern, const std::string& name)
{
    CAtlRegExp regex;
    EXPECT_EQ(regex.Parse(pattern, false), kRegexOk) << pattern;
    return regex.Match(name);
}

// The same pattern with a "!" that never fires put in front: it takes the
// matcher off its small-program path, so both paths answer every case.
std::string WithIdleNegation(const std::string& pattern)
{
    const std::size_t at = !pattern.empty() && pattern.front() == '^' ? 1 : 0;
    return pattern.substr(0, at) + "!\x01" + pattern.substr(at);
}

// Wraps the innermost "!" `levels` times as "!(.*" + inner + "z)": each level
// looks at every position after it for the level inside, which fails.
std::string NestedNegations(int levels, std::string inner)
{
    for (int i = 0; i < levels; ++i)
        inner = "!(.*" + inner + "z)";
    return inner;
}

} // namespace

TEST(AtlRegExp, MatchesTheSyntaxOfMasksWithoutCase)
{
    const std::vector<MatchCase> cases = {
        // Converted wildcard masks.
        {"^.*?\\.txt$", "A.TXT", true},
        {"^.*?\\.txt$", "a.txt.bak", false},
        {"^.*?\\.txt$", ".txt", true},
        {"^.*?\\.doc$", "b.Doc", true},
        {"^photo.\\.jp.*?$", "PHOTO1.jpeg", true},
        {"^photo.\\.jp.*?$", "photo.jpg", false},
        {"^.*?$", "", true},
        {"^.*?$", "anything at all", true},
        // Characters a mask copies unchanged keep their meaning.
        {"^report(1)\\.doc$", "report1.doc", true},
        {"^report(1)\\.doc$", "report(1).doc", false},
        {"^a+b\\.txt$", "aab.txt", true},
        {"^a+b\\.txt$", "b.txt", false},
        {"^file[0-9]\\.log$", "FILE7.log", true},
        {"^file[^0-9]\\.log$", "file7.log", false},
        {"^file[^0-9]\\.log$", "fileX.log", true},
        {"^[a-c]+$", "ABCab", true},
        {"^[a-]$", "-", true},
        {"^\\d\\d\\.txt$", "42.txt", true},
        {"^\\d\\d\\.txt$", "4x.txt", false},
        {"^\\h+$", "DeadBeef", true},
        {"^\\w\\z$", "abc123", true},
        {"^[\\d_]+$", "1_2", true},
        {"^\\q$", "\"quoted\"", true},
        {"^\\q$", "'single'", true},
        {"^a!b", "ac", true},
        {"^a!b", "ab", false},
        {"^{ab}-\\0$", "ab-AB", true},
        {"^{ab}-\\0$", "ab-ac", false},
        {"^{a*}x\\0$", "aaxaa", true},
        {"^{a*}x\\0$", "aaxa", false},
        {"^{ab}(!\\0.)*$", "abxyz", true},
        {"^{ab}(!\\0.)*$", "abxab", false},
        {"^x??y$", "y", true},
        {"^x+?y$", "xxy", true},
        {"^(ab)*$", "ABAB", true},
        {"^(ab)*$", "aba", false},
        {"^a|b$", "b", true},
        {"^ab?$", "a", true},
        // Without anchors the pattern may match anywhere.
        {"txt", "my.txt.bak", true},
        {"bak$", "my.txt.bak", true},
        {"^txt", "my.txt", false},
        // "^" and "$" inside the pattern stand for themselves.
        {"^a^b$", "a^b", true},
        {"^a$b$", "a$b", true},
        {"^\\$$", "$", true},
        // Names are bytes: anything outside ASCII compares as it is.
        {"^\xc3\xa9t\xc3\xa9$", "\xc3\xa9T\xc3\xa9", true},
        {"^..$", "\xc3\xa9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matches(c.pattern, c.name), c.matches) << c.pattern << " on " << c.name;
        EXPECT_EQ(Matches(WithIdleNegation(c.pattern), c.name), c.matches)
            << WithIdleNegation(c.pattern) << " on " << c.name;
    }
}

TEST(AtlRegExp, CaseSensitiveWhenAsked)
{
    CAtlRegExp regex;
    ASSERT_EQ(regex.Parse("^[a-c]x$", true), kRegexOk);
    EXPECT_TRUE(regex.Match("bx"));
    EXPECT_FALSE(regex.Match("BX"));
}

TEST(AtlRegExp, MalformedPatternsGiveTheirParseCodes)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"^[a\\.txt$", kRegexBracketExpected}, {"^{ab$", kRegexBraceExpected},
        {"^(ab$", kRegexParenExpected},        {"^ab)$", kRegexUnexpected},
        {"^ab}$", kRegexUnexpected},           {"^[]$", kRegexEmptyRange},
        {"^[^]$", kRegexEmptyRange},           {"^\\1$", kRegexInvalidGroup},
        {"^{a}\\1$", kRegexInvalidGroup},      {"^[z-a]$", kRegexInvalidRange},
        {"^*$", kRegexInvalidRepeat},          {"+", kRegexInvalidRepeat},
        {"^a**$", kRegexInvalidRepeat},        {"^a\\", kRegexInvalidInput},
        {"^a!", kRegexInvalidInput},           {std::string(1000, '('), kRegexOutOfMemory},
    };
    for (const auto& [pattern, code] : cases) {
        CAtlRegExp regex;
        EXPECT_EQ(regex.Parse(pattern, false), code) << pattern;
        EXPECT_FALSE(regex.Match("a")) << "a failed parse matches nothing: " << pattern;
    }
}

// Patterns that make a backtracking matcher take exponential time. Run on the
// longest name a file system allows, each has to come back at once; a matcher
// that backtracks would not finish this test.
TEST(AtlRegExp, PathologicalPatternsStayBounded)
{
    const std::string longName(255, 'a');
    const std::string almost = std::string(254, 'a') + "b";
    struct Case {
        std::string pattern;
        std::string name;
        bool matches;
    };
    const std::vector<Case> cases = {
        {"^(a*)*$", almost, false},
        {"^(a+)+$", almost, false},
        {"^(a|a)*$", almost, false},
        {"^(a|aa)+$", almost, false},
        {[] {
             std::string p = "^";
             for (int i = 0; i < 30; ++i)
                 p += ".*?";
             return p + "b$";
         }(),
         longName, false},
        {[] {
             std::string p = "^";
             for (int i = 0; i < 60; ++i)
                 p += "a?";
             for (int i = 0; i < 60; ++i)
                 p += "a";
             return p + "$";
         }(),
         std::string(60, 'a'), true},
        {"^(.*?)*?(.*?)*?(.*?)*?b$", longName, false},
        {"^(!b.)*$", longName, true},
        {"^(!(!(!a)))*c$", longName, false},
        {"^{(a*)*}\\0$", almost, false},
        // Nested "!" in a pattern that refers back, once around the reference
        // and once with the reference inside the innermost "!".
        {"^{a}\\0" + NestedNegations(6, "!(.*z)") + "c$", longName, false},
        {"^{a}\\0" + NestedNegations(6, "!(.*\\0z)") + "c$", longName, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Matches(c.pattern, c.name), c.matches) << c.pattern;
    }
}
