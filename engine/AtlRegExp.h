#pragma once
// The regular-expression language of the file masks: a small matcher of our own
// for the classic ATL syntax.
//
//   .  any byte            [abc] [^a-z]  class        ^ at the start, $ at the end: anchors
//   *  +  ?  repeats, and *? +? ?? the lazy forms      ( )  sub-expression
//   { }  match group, \0 to \9 refer back to one       |   alternation
//   !  the following element must not match here      \   escape; \a \b \c \d \h \n \q \w \z
//
// A pattern that does not parse gives one of the codes below. Matching runs the
// compiled program on all its states at once, so no pattern can make it take
// exponential time: the work is bounded by the pattern size times the text length
// (times the text length again for each nesting of "!"). A "!" whose sub-pattern
// refers back to a group cannot have its answers remembered; a match that nests
// such "!" runs on a fixed budget of steps and, when that is spent, does not match.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Parse results, with the texts GetRegexErrorText gives for them.
inline constexpr int kRegexOk = 0;
inline constexpr int kRegexOutOfMemory = 1;
inline constexpr int kRegexBraceExpected = 2;
inline constexpr int kRegexParenExpected = 3;
inline constexpr int kRegexBracketExpected = 4;
inline constexpr int kRegexUnexpected = 5;
inline constexpr int kRegexEmptyRange = 6;
inline constexpr int kRegexInvalidGroup = 7;
inline constexpr int kRegexInvalidRange = 8;
inline constexpr int kRegexInvalidRepeat = 9;
inline constexpr int kRegexInvalidInput = 10;

class CAtlRegExp {
public:
    // Compiles the pattern; letters compare without case when caseSensitive is
    // false (ASCII letters; other bytes as they are). Returns kRegexOk or the code
    // of the first fault; after a fault nothing matches.
    int Parse(std::string_view pattern, bool caseSensitive = true);

    // True when the pattern matches somewhere in the text (at its start when the
    // pattern begins with "^", up to its end when it ends with "$").
    bool Match(std::string_view text) const;

    enum class Op : std::uint8_t { Char, Any, Class, Split, Jump, Save, BackReference, Begin, End, NotAhead, Accept };
    struct Instruction {
        Op op = Op::Accept;
        unsigned char ch = 0;
        // Char: nothing; Class: class index; Split: preferred target, Jump: target;
        // Save: capture slot; BackReference: group; NotAhead: first instruction of
        // the sub-program (it ends in its own Accept).
        int a = 0;
        // Split: the other target; NotAhead: where to go on when the sub-program fails.
        int b = 0;
        // NotAhead: the sub-program refers back to a group, so its answer at a
        // position depends on what the groups hold and cannot be remembered.
        bool refersBack = false;
    };

private:
    struct Thread {
        int pc = 0;
        std::vector<int> captures;
    };
    struct Run;

    bool MatchSmall(std::string_view text) const;
    std::uint64_t CloseSmall(std::uint64_t states, std::size_t pos, std::size_t length) const;
    bool Execute(Run& run, int startPc, std::size_t startPos, bool search, const std::vector<int>& captures) const;
    bool AddThread(Run& run, std::size_t startPos, std::size_t pos, Thread thread, std::vector<Thread>& consumers,
                   std::vector<std::vector<Thread>>& pending) const;
    bool NotAheadHolds(Run& run, int pc, std::size_t pos, const std::vector<int>& captures) const;
    bool Consumes(const Instruction& instruction, unsigned char ch) const;
    bool BackReferenceLength(const Run& run, int group, std::size_t pos, const std::vector<int>& captures,
                             std::size_t& length) const;

    std::vector<Instruction> m_program;
    std::vector<std::bitset<256>> m_classes;
    int m_groupCount = 0;
    bool m_tracksCaptures = false;
    bool m_hasNotAhead = false;
    // Some "!" holds a back-reference: such a match runs on a bounded budget.
    bool m_refersBackInNotAhead = false;
    bool m_startsAnchored = false;
    bool m_caseSensitive = true;
    bool m_parsed = false;
    // Programs of at most 64 instructions without "!" or back-references run on
    // one 64-bit state set; these masks say which states accept and which consume.
    bool m_fitsInMask = false;
    std::uint64_t m_acceptMask = 0;
    std::uint64_t m_consumerMask = 0;
};
