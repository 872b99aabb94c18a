/*
 * Compiles a file-mask pattern into a small instruction program and runs it against text. Parser
 * reads the pattern by recursive descent into a Node tree. Nested parsers for abbreviations such
 * as "\d" share its class table, group counter and highest back-reference. Compiler then walks the
 * tree, emitting Char/Split/Jump/Save/NotAhead instructions and folding and negating each class in
 * place. Parse must run before Match, and it picks the path: the 64-bit state-set matcher
 * (MatchSmall, CloseSmall), or the thread-list matcher (Execute, AddThread), which recurses
 * through NotAheadHolds for each "!". Run holds the per-call marks, the memo of "!" answers and
 * the step budget.
 */
#include "engine/AtlRegExp.h"

#include <bit>
#include <deque>
#include <memory>

namespace {

// Deeper nesting than this is refused rather than risking the stack.
constexpr int kMaxNesting = 200;

// Steps a match may take when a "!" refers back to a group: such answers cannot
// be remembered, and nesting them would otherwise cost the name's length to the
// power of the nesting. Far more than any sensible pattern needs on a file name.
constexpr std::size_t kStepBudget = 2'000'000;

// Lowers only ASCII capitals; every other byte, including letters above 127, passes unchanged, so
// case-blind matching covers A-Z alone.
unsigned char Fold(unsigned char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<unsigned char>(ch - 'A' + 'a') : ch;
}

// The abbreviations and what they stand for, written in the syntax itself.
std::string_view AbbreviationText(char letter)
{
    // The returned text is parsed by a nested Parser with topLevel false, so "^" and "$" in it
    // stay literal. An empty view means the letter is no abbreviation, and ParseEscape then takes
    // it as a literal.
    switch (letter) {
    case 'a':
        return "[a-zA-Z0-9]";
    case 'b':
        return "[ \\t]";
    case 'c':
        return "[a-zA-Z]";
    case 'd':
        return "[0-9]";
    case 'h':
        return "[0-9a-fA-F]";
    case 'n':
        return "(\r|(\r?\n))";
    case 'q':
        return "((\"[^\"]*\")|('[^']*'))";
    case 'w':
        return "([a-zA-Z]+)";
    case 'z':
        return "([0-9]+)";
    default:
        return {};
    }
}

// The abbreviations that are one character class, usable inside "[...]".
bool AddClassAbbreviation(char letter, std::bitset<256>& set)
{
    // The counter is unsigned rather than unsigned char, so the inclusive upper bound cannot wrap
    // the loop.
    auto addRange = [&set](unsigned char from, unsigned char to) {
        for (unsigned c = from; c <= to; ++c)
            set.set(c);
    };
    // Only a, b, c, d and h are single classes. The escapes of n, q, w and z return false here, so
    // inside brackets ReadClassMember keeps the letter itself, e.g. "[\w]" holds 'w'.
    switch (letter) {
    case 'a':
        addRange('a', 'z');
        addRange('A', 'Z');
        addRange('0', '9');
        return true;
    case 'b':
        set.set(' ');
        set.set('\t');
        return true;
    case 'c':
        addRange('a', 'z');
        addRange('A', 'Z');
        return true;
    case 'd':
        addRange('0', '9');
        return true;
    case 'h':
        addRange('0', '9');
        addRange('a', 'f');
        addRange('A', 'F');
        return true;
    default:
        return false;
    }
}

// Only t and r become control bytes; any other escaped byte stands for itself, so "\." is a dot
// and "\\" a backslash.
char EscapedLiteral(char ch)
{
    return ch == 't' ? '\t' : ch == 'r' ? '\r' : ch;
}

struct Node;
using NodePtr = std::unique_ptr<Node>;

// Concat and Alternate hold any number of children; Repeat, Group and Not hold exactly one; the
// other types hold none.
struct Node {
    enum class Type { Empty, Char, Any, Class, Concat, Alternate, Repeat, Group, Not, BackReference, Begin, End };
    Type type = Type::Empty;
    unsigned char ch = 0;
    // For Class it indexes the shared class table; for Group and BackReference it is the group
    // number, counted from 0 in order of opening braces.
    int index = 0; // class index, group number or referred group
    // '+' sets atLeastOne, '?' sets atMostOne, and '*' leaves both false.
    bool atLeastOne = false;
    bool atMostOne = false;
    bool lazy = false;
    bool negated = false; // a class written "[^...]"
    std::vector<NodePtr> children;

    static NodePtr Make(Type type, int index = 0)
    {
        auto node = std::make_unique<Node>();
        node->type = type;
        node->index = index;
        return node;
    }
};

// Reads one pattern (or the text of an abbreviation) into a tree.
class Parser {
public:
    // The class table, group counter and highest reference are held by reference, so an
    // abbreviation parsed by a nested Parser adds to the same numbering as the outer pattern. With
    // topLevel false, "^" and "$" are never anchors.
    Parser(std::string_view text, bool topLevel, std::vector<std::bitset<256>>& classes, int& groupCount,
           int& highestReference)
        : m_text(text),
          m_topLevel(topLevel),
          m_classes(classes),
          m_groupCount(groupCount),
          m_highestReference(highestReference)
    {
    }

    // On failure the returned tree may be null or partial; callers must check error before using
    // it. ParseSequence stops only at ")", "}", "|" or the end, and alternation consumes every
    // "|", so leftover text here can only start with ")" or "}".
    NodePtr ParseAll(int depth, int& error)
    {
        NodePtr tree = ParseAlternation(depth);
        if (!m_error && !AtEnd())
            m_error = kRegexUnexpected; // a ")" or "}" without its opening
        error = m_error;
        return tree;
    }

private:
    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Callers must know the text is not at its end; PeekIs checks that itself.
    char Peek() const { return m_text[m_pos]; }
    bool PeekIs(std::string_view set) const { return !AtEnd() && set.find(Peek()) != std::string_view::npos; }
    // Keeps only the first error, so failures reported while the recursion unwinds do not replace
    // the real cause. Returning nullptr lets callers return its result directly.
    NodePtr Fail(int error)
    {
        if (!m_error)
            m_error = error;
        return nullptr;
    }

    // The depth test bounds recursion for patterns like "((((...": past 200 levels parsing stops
    // with kRegexOutOfMemory. An empty branch, as in "a|", is an empty Concat that compiles to
    // nothing and so matches the empty text. A single branch is unwrapped, so "ab" gives
    // Concat[a,b], not Alternate[Concat[a,b]].
    NodePtr ParseAlternation(int depth)
    {
        if (depth > kMaxNesting)
            return Fail(kRegexOutOfMemory);
        auto alternate = Node::Make(Node::Type::Alternate);
        alternate->children.push_back(ParseSequence(depth));
        while (!m_error && PeekIs("|")) {
            ++m_pos;
            alternate->children.push_back(ParseSequence(depth));
        }
        if (m_error)
            return nullptr;
        if (alternate->children.size() == 1)
            return std::move(alternate->children.front());
        return alternate;
    }

    NodePtr ParseSequence(int depth)
    {
        auto sequence = Node::Make(Node::Type::Concat);
        // The stop characters are left in place for the caller: "|" for ParseAlternation, ")" or
        // "}" for ParseEnclosed, or ParseAll's stray-closer check.
        while (!m_error && !AtEnd() && !PeekIs(")}|"))
            sequence->children.push_back(ParseElement(depth));
        return m_error ? nullptr : std::move(sequence);
    }

    NodePtr ParseElement(int depth)
    {
        if (depth > kMaxNesting)
            return Fail(kRegexOutOfMemory);
        // "!" governs exactly one following element, its repeat included: "!a*" negates "a*", and
        // "!!a" nests. A "!" at the end or before ")", "}" or "|" has nothing to govern and fails
        // with kRegexInvalidInput.
        if (PeekIs("!")) {
            ++m_pos;
            if (AtEnd() || PeekIs(")}|"))
                return Fail(kRegexInvalidInput);
            auto negation = Node::Make(Node::Type::Not);
            negation->children.push_back(ParseElement(depth + 1));
            return m_error ? nullptr : std::move(negation);
        }
        // "^" is an anchor only as the very first byte of the whole pattern; in "(^a)" or "a^" it
        // reaches ParseAtom and is a literal.
        if (m_topLevel && m_pos == 0 && Peek() == '^') {
            ++m_pos;
            return Node::Make(Node::Type::Begin);
        }
        // "$" is an anchor only as the last byte of the whole pattern, so in "a$b" it is a
        // literal.
        if (m_topLevel && m_pos + 1 == m_text.size() && Peek() == '$') {
            ++m_pos;
            return Node::Make(Node::Type::End);
        }
        NodePtr atom = ParseAtom(depth);
        // An anchor or "!" returns before this point, so a repeat after it, as in "^*", starts the
        // next element and fails in ParseAtom.
        if (m_error || !PeekIs("*+?"))
            return atom;
        return ParseRepeat(std::move(atom));
    }

    // A trailing "?" makes the repeat lazy, e.g. "a+?". Any further repeat byte is refused: "a**"
    // and "a*?+" both give kRegexInvalidRepeat.
    NodePtr ParseRepeat(NodePtr atom)
    {
        auto repeat = Node::Make(Node::Type::Repeat);
        const char op = Peek();
        ++m_pos;
        repeat->atLeastOne = op == '+';
        repeat->atMostOne = op == '?';
        if (PeekIs("?")) {
            repeat->lazy = true;
            ++m_pos;
        }
        if (PeekIs("*+?"))
            return Fail(kRegexInvalidRepeat);
        repeat->children.push_back(std::move(atom));
        return repeat;
    }

    // A repeat byte cannot begin an atom, so "*a" or "a|+b" fail. The group number is taken with
    // m_groupCount++ before the inner text is parsed, so in "{a{b}}" the outer group is 0 and the
    // inner group is 1.
    NodePtr ParseAtom(int depth)
    {
        const char ch = Peek();
        switch (ch) {
        case '(':
            return ParseEnclosed(depth, ')', kRegexParenExpected, -1);
        case '{':
            return ParseEnclosed(depth, '}', kRegexBraceExpected, m_groupCount++);
        case '[':
            return ParseClass();
        case '.':
            ++m_pos;
            return Node::Make(Node::Type::Any);
        case '\\':
            return ParseEscape(depth);
        case '*':
        case '+':
        case '?':
            return Fail(kRegexInvalidRepeat);
        default: {
            ++m_pos;
            auto literal = Node::Make(Node::Type::Char);
            literal->ch = static_cast<unsigned char>(ch);
            return literal;
        }
        }
    }

    // "(...)" when group < 0, else the match group "{...}" with that number.
    NodePtr ParseEnclosed(int depth, char close, int missingError, int group)
    {
        // "()" yields an empty Concat, which matches the empty text. A missing closer reports the
        // error that names it, e.g. "(a" gives kRegexParenExpected.
        ++m_pos;
        NodePtr inner = ParseAlternation(depth + 1);
        if (m_error)
            return nullptr;
        if (AtEnd() || Peek() != close)
            return Fail(missingError);
        ++m_pos;
        if (group < 0)
            return inner;
        auto node = Node::Make(Node::Type::Group, group);
        node->children.push_back(std::move(inner));
        return node;
    }

    // A back-reference is exactly one digit, so "\12" is group 1 followed by a literal '2'. The
    // highest digit seen is kept so Parse can refuse a reference to a group that never exists. An
    // abbreviation's expansion is parsed one nesting level deeper, so it counts toward
    // kMaxNesting.
    NodePtr ParseEscape(int depth)
    {
        ++m_pos;
        if (AtEnd())
            return Fail(kRegexInvalidInput);
        const char ch = Peek();
        ++m_pos;
        if (ch >= '0' && ch <= '9') {
            const int group = ch - '0';
            m_highestReference = std::max(m_highestReference, group);
            return Node::Make(Node::Type::BackReference, group);
        }
        const std::string_view expansion = AbbreviationText(ch);
        if (!expansion.empty()) {
            int error = kRegexOk;
            Parser inner(expansion, false, m_classes, m_groupCount, m_highestReference);
            NodePtr tree = inner.ParseAll(depth + 1, error);
            return error ? Fail(error) : std::move(tree);
        }
        auto literal = Node::Make(Node::Type::Char);
        literal->ch = static_cast<unsigned char>(EscapedLiteral(ch));
        return literal;
    }

    // One member of a class: a byte, or a whole set for "\d" and its kind.
    bool ReadClassMember(unsigned char& ch, std::bitset<256>& set, bool& isSet)
    {
        // Returns false only when the text ends inside a member, including a trailing backslash.
        // Set escapes add their bytes to set directly and report isSet, so the caller does not
        // also store ch or use it as a range bound.
        isSet = false;
        if (AtEnd())
            return false;
        ch = static_cast<unsigned char>(Peek());
        ++m_pos;
        if (ch != '\\')
            return true;
        if (AtEnd())
            return false;
        const char escaped = Peek();
        ++m_pos;
        isSet = AddClassAbbreviation(escaped, set);
        ch = static_cast<unsigned char>(EscapedLiteral(escaped));
        return true;
    }

    // "[]" and "[^]" give kRegexEmptyRange, so a "]" can never be the first member. The class ends
    // at the first unescaped "]".
    NodePtr ParseClass()
    {
        ++m_pos;
        const bool negated = PeekIs("^");
        if (negated)
            ++m_pos;
        if (PeekIs("]"))
            return Fail(kRegexEmptyRange);
        std::bitset<256> set;
        while (true) {
            if (AtEnd())
                return Fail(kRegexBracketExpected);
            if (Peek() == ']') {
                ++m_pos;
                break;
            }
            unsigned char low = 0;
            bool lowIsSet = false;
            if (!ReadClassMember(low, set, lowIsSet))
                return Fail(kRegexBracketExpected);
            // After a set escape, a following "-" is read as an ordinary member on the next pass,
            // so "[\d-z]" holds the digits, '-' and 'z'.
            if (lowIsSet)
                continue;
            // A "-" that is last before "]" or at the end is taken literally: "[a-]" holds 'a' and
            // '-'.
            if (!PeekIs("-") || m_pos + 1 >= m_text.size() || m_text[m_pos + 1] == ']') {
                set.set(low);
                continue;
            }
            ++m_pos;
            unsigned char high = 0;
            bool highIsSet = false;
            if (!ReadClassMember(high, set, highIsSet))
                return Fail(kRegexBracketExpected);
            // "[z-a]" and "[a-\d]" fail with kRegexInvalidRange; "[a-z]" adds both ends
            // inclusively.
            if (highIsSet || high < low)
                return Fail(kRegexInvalidRange);
            for (unsigned c = low; c <= high; ++c)
                set.set(c);
        }
        // Each class written in the pattern gets its own entry, even a repeated one, so
        // FinishClass changes each entry exactly once.
        auto node = Node::Make(Node::Type::Class, static_cast<int>(m_classes.size()));
        node->negated = negated; // folded and negated when compiled
        m_classes.push_back(set);
        return node;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    bool m_topLevel;
    std::vector<std::bitset<256>>& m_classes;
    int& m_groupCount;
    int& m_highestReference;
    int m_error = kRegexOk;
};

using Instruction = CAtlRegExp::Instruction;
using Op = CAtlRegExp::Op;

// Turns the tree into a program for the state-set matcher.
class Compiler {
public:
    // Program and classes are the matcher's own vectors; Emit appends to program and rewrites
    // class entries in place.
    Compiler(std::vector<Instruction>& program, std::vector<std::bitset<256>>& classes, bool caseSensitive,
             bool tracksCaptures)
        : m_program(program), m_classes(classes), m_caseSensitive(caseSensitive), m_tracksCaptures(tracksCaptures)
    {
    }

    // Emits each node's code in text order; forward targets are patched once the code they point
    // past exists.
    void Emit(const Node& node)
    {
        switch (node.type) {
        case Node::Type::Empty:
            break;
        case Node::Type::Char:
            // Folding the pattern byte here and the text byte in Consumes makes a pattern 'A'
            // match both 'a' and 'A' when case does not count.
            Add(Op::Char, 0, 0, m_caseSensitive ? node.ch : Fold(node.ch));
            break;
        case Node::Type::Any:
            Add(Op::Any);
            break;
        case Node::Type::Class:
            FinishClass(node);
            Add(Op::Class, node.index);
            break;
        case Node::Type::Concat:
            for (const auto& child : node.children)
                Emit(*child);
            break;
        case Node::Type::Alternate:
            EmitAlternation(node);
            break;
        case Node::Type::Repeat:
            EmitRepeat(node);
            break;
        case Node::Type::Group:
            EmitGroup(node);
            break;
        case Node::Type::Not:
            EmitNot(node);
            break;
        case Node::Type::BackReference:
            Add(Op::BackReference, node.index);
            break;
        case Node::Type::Begin:
            Add(Op::Begin);
            break;
        case Node::Type::End:
            Add(Op::End);
            break;
        }
    }

    // Returns the new instruction's index so the caller can patch its targets later; ch matters
    // only for Char.
    int Add(Op op, int a = 0, int b = 0, unsigned char ch = 0)
    {
        m_program.push_back(Instruction{op, ch, a, b});
        return static_cast<int>(m_program.size()) - 1;
    }

private:
    // The index the next instruction will get, used as a forward target.
    int Here() const { return static_cast<int>(m_program.size()); }

    // Folding must come before negation. For "[^a]" without case the set {a} folds to {a,A} and
    // flips to everything else. Flipping first would give all but 'a'; folding would then set 'a'
    // again, because 'A' is present.
    void FinishClass(const Node& node)
    {
        auto& set = m_classes[static_cast<std::size_t>(node.index)];
        if (!m_caseSensitive) {
            for (unsigned c = 'a'; c <= 'z'; ++c) {
                const bool either = set.test(c) || set.test(c - 'a' + 'A');
                set.set(c, either);
                set.set(c - 'a' + 'A', either);
            }
        }
        if (node.negated)
            set.flip();
    }

    // For "a|b|c" this gives 0 split 1,3; 1 a; 2 jump 7; 3 split 4,6; 4 b; 5 jump 7; 6 c. Each
    // split's a target is the earlier branch, which is preferred. Each jump is patched to the
    // first instruction after the last branch.
    void EmitAlternation(const Node& node)
    {
        std::vector<int> jumpsToEnd;
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            const bool last = i + 1 == node.children.size();
            const int split = last ? -1 : Add(Op::Split);
            if (split >= 0)
                m_program[split].a = Here();
            Emit(*node.children[i]);
            if (!last) {
                jumpsToEnd.push_back(Add(Op::Jump));
                m_program[split].b = Here();
            }
        }
        for (const int jump : jumpsToEnd)
            m_program[jump].a = Here();
    }

    // x*: L: split body, out; body; jump L.   x+: L: body; split L, out.   x?: split body, out; body.
    // The lazy forms prefer "out".
    void EmitRepeat(const Node& node)
    {
        // E.g. greedy "x+" puts x at 0 and "split 0,2" at 1. Greedy "x*" gives 0 split 1,3; 1 x; 2
        // jump 0.
        const Node& body = *node.children.front();
        if (node.atLeastOne) {
            const int start = Here();
            Emit(body);
            const int split = Add(Op::Split);
            SetSplit(split, start, Here(), node.lazy);
            return;
        }
        const int split = Add(Op::Split);
        Emit(body);
        if (node.atMostOne) {
            SetSplit(split, split + 1, Here(), node.lazy);
            return;
        }
        Add(Op::Jump, split);
        SetSplit(split, split + 1, Here(), node.lazy);
    }

    // Field a is the preferred target. AddThread follows it first, and the first thread to reach
    // an instruction at a position is the one kept.
    void SetSplit(int split, int again, int out, bool lazy)
    {
        m_program[split].a = lazy ? out : again;
        m_program[split].b = lazy ? again : out;
    }

    // Slots 2n and 2n+1 get the position where group n starts and ends. Without any back-reference
    // nothing reads them, so groups compile to their body alone.
    void EmitGroup(const Node& node)
    {
        if (m_tracksCaptures)
            Add(Op::Save, 2 * node.index);
        Emit(*node.children.front());
        if (m_tracksCaptures)
            Add(Op::Save, 2 * node.index + 1);
    }

    // Here()+1 is evaluated before Add pushes, so a points just past the NotAhead, to the
    // sub-program. The sub-program ends in its own Accept, and b is patched past that Accept.
    // Main-line threads therefore jump over it, and only NotAheadHolds ever runs it.
    void EmitNot(const Node& node)
    {
        const int notAhead = Add(Op::NotAhead, Here() + 1);
        Emit(*node.children.front());
        Add(Op::Accept);
        m_program[notAhead].b = Here();
    }

    std::vector<Instruction>& m_program;
    std::vector<std::bitset<256>>& m_classes;
    bool m_caseSensitive;
    bool m_tracksCaptures;
};

} // namespace

// The work space of one Match call.
struct CAtlRegExp::Run {
    // The depth selects the row of seenStack used by the Execute running at that nesting of "!".
    std::string_view text;
    // Per nesting of "!" and per instruction, the position (plus one) at which a
    // thread last reached it. A deque, so a nested run never moves an outer row.
    std::deque<std::vector<std::size_t>> seenStack;
    // Results of "!" sub-programs by instruction and position: 0 unknown, 1 matches, 2 does not.
    std::vector<std::uint8_t> notAheadMemo;
    // Raised and lowered around each nested run of a "!" sub-program.
    int depth = 0;
    // Counted down only when the budget applies; once spent nothing matches.
    bool budgeted = false;
    // Decremented once per thread that AddThread pops, and only when budgeted is set.
    std::size_t stepsLeft = kStepBudget;
    // Stays set once the budget is spent; every later step then stops at once, and Match reports
    // no match.
    bool exhausted = false;
};

// Every member is reset first, so after a failed Parse m_parsed stays false and Match returns
// false for any text.
int CAtlRegExp::Parse(std::string_view pattern, bool caseSensitive)
{
    m_program.clear();
    m_classes.clear();
    m_groupCount = 0;
    m_parsed = false;
    m_caseSensitive = caseSensitive;

    // -1 means the pattern has no back-reference at all.
    int highestReference = -1;
    int error = kRegexOk;
    Parser parser(pattern, true, m_classes, m_groupCount, highestReference);
    const NodePtr tree = parser.ParseAll(0, error);
    if (error != kRegexOk)
        return error;
    // Refers to a group that never exists, e.g. "{a}\1" defines only group 0, so 1 >= 1 gives
    // kRegexInvalidGroup. A reference to a group written later, as in "\0{a}", passes.
    if (highestReference >= m_groupCount)
        return kRegexInvalidGroup;

    // Captures are saved only if something can read them back.
    m_tracksCaptures = highestReference >= 0;
    Compiler compiler(m_program, m_classes, caseSensitive, m_tracksCaptures);
    compiler.Emit(*tree);
    // The final Accept ensures the program is never empty, so front() below is valid.
    compiler.Add(Op::Accept);
    // Only a leading Begin counts. "^a|b" starts with a Split, so the search still begins a thread
    // at every position, and the Begin inside lets threads pass only at position 0.
    m_startsAnchored = m_program.front().op == Op::Begin;
    m_hasNotAhead = false;
    m_refersBackInNotAhead = false;
    for (auto& instruction : m_program) {
        if (instruction.op != Op::NotAhead)
            continue;
        m_hasNotAhead = true;
        // The sub-program runs from a up to b, its own Accept included.
        for (int pc = instruction.a; pc < instruction.b && !instruction.refersBack; ++pc)
            instruction.refersBack = m_program[static_cast<std::size_t>(pc)].op == Op::BackReference;
        m_refersBackInNotAhead = m_refersBackInNotAhead || instruction.refersBack;
    }
    m_acceptMask = 0;
    m_consumerMask = 0;
    // The pc < 64 bound keeps the shifts within 64 bits; the masks are used only when the whole
    // program fits anyway.
    for (std::size_t pc = 0; pc < m_program.size() && pc < 64; ++pc) {
        const Op op = m_program[pc].op;
        if (op == Op::Accept)
            m_acceptMask |= std::uint64_t{1} << pc;
        if (op == Op::Char || op == Op::Any || op == Op::Class)
            m_consumerMask |= std::uint64_t{1} << pc;
    }
    // Back-references imply tracked captures, so this also keeps them off the mask path, which
    // carries no captures or sub-programs.
    m_fitsInMask = m_program.size() <= 64 && !m_hasNotAhead && !m_tracksCaptures;
    m_parsed = true;
    return kRegexOk;
}

// An unparsed or failed pattern matches nothing.
bool CAtlRegExp::Match(std::string_view text) const
{
    if (!m_parsed)
        return false;
    if (m_fitsInMask)
        return MatchSmall(text);
    Run run;
    run.text = text;
    if (m_hasNotAhead)
        run.notAheadMemo.assign(m_program.size() * (text.size() + 1), 0);
    run.budgeted = m_refersBackInNotAhead;
    const std::vector<int> captures(m_tracksCaptures ? 2 * static_cast<std::size_t>(m_groupCount) : 0, -1);
    // Every group's slots start at -1, meaning not matched. The search flag is on unless the
    // pattern begins with "^".
    const bool matched = Execute(run, 0, 0, !m_startsAnchored, captures);
    // A spent budget counts as no match.
    return matched && !run.exhausted;
}

// Every mask a user writes compiles to a few dozen instructions: the live states
// then fit in one 64-bit set and matching needs no memory at all.
bool CAtlRegExp::MatchSmall(std::string_view text) const
{
    // Bit n stands for a thread waiting at instruction n, so the start state is bit 0.
    const std::uint64_t start = 1;
    std::uint64_t live = CloseSmall(start, 0, text.size());
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // Reaching any Accept ends the match: the pattern may match anywhere, and "$" is an End
        // instruction that passes only at the text's end.
        if (live & m_acceptMask)
            return true;
        const unsigned char ch = static_cast<unsigned char>(text[pos]);
        std::uint64_t next = 0;
        for (std::uint64_t waiting = live & m_consumerMask; waiting != 0; waiting &= waiting - 1) {
            const int pc = std::countr_zero(waiting);
            if (Consumes(m_program[static_cast<std::size_t>(pc)], ch))
                next |= std::uint64_t{1} << (pc + 1);
        }
        // Unanchored, a new attempt starts after every byte, so next is never 0 here and only an
        // anchored pattern can stop early below.
        if (!m_startsAnchored)
            next |= start;
        if (next == 0)
            return false;
        live = CloseSmall(next, pos + 1, text.size());
    }
    // Catches an Accept reached after the last byte. Empty text skips the loop and is judged on
    // the closure at position 0.
    return (live & m_acceptMask) != 0;
}

// Adds every state reachable without consuming a character at this position.
std::uint64_t CAtlRegExp::CloseSmall(std::uint64_t states, std::size_t pos, std::size_t length) const
{
    // A worklist over set bits. Each state joins at most once, so loops such as "(a*)*" end, and
    // the work per position is bounded by the program size.
    std::uint64_t todo = states;
    while (todo != 0) {
        const int pc = std::countr_zero(todo);
        todo &= todo - 1;
        const Instruction& instruction = m_program[static_cast<std::size_t>(pc)];
        std::uint64_t reached = 0;
        switch (instruction.op) {
        case Op::Jump:
            reached = std::uint64_t{1} << instruction.a;
            break;
        case Op::Split:
            reached = (std::uint64_t{1} << instruction.a) | (std::uint64_t{1} << instruction.b);
            break;
        // Begin and End let the thread on only at position 0 or at the text's end; consumers and
        // Accept reach nothing here.
        case Op::Begin:
            reached = pos == 0 ? std::uint64_t{1} << (pc + 1) : 0;
            break;
        case Op::End:
            reached = pos == length ? std::uint64_t{1} << (pc + 1) : 0;
            break;
        default:
            break;
        }
        reached &= ~states;
        states |= reached;
        todo |= reached;
    }
    return states;
}

// Classes were folded when compiled, so the raw byte is tested against them.
bool CAtlRegExp::Consumes(const Instruction& instruction, unsigned char ch) const
{
    switch (instruction.op) {
    case Op::Any:
        return true;
    case Op::Char:
        return instruction.ch == (m_caseSensitive ? ch : Fold(ch));
    case Op::Class:
        return m_classes[static_cast<std::size_t>(instruction.a)].test(ch);
    default:
        return false;
    }
}

// Runs the program from startPc at startPos, one text position at a time with
// every live state at once; true as soon as a thread reaches an Accept. With
// `search`, a new thread starts at every position.
bool CAtlRegExp::Execute(Run& run, int startPc, std::size_t startPos, bool search,
                         const std::vector<int>& captures) const
{
    const std::size_t length = run.text.size();
    if (run.seenStack.size() <= static_cast<std::size_t>(run.depth))
        run.seenStack.emplace_back();
    // Marks store position plus one, so zeros mean nothing has been reached yet. The row is reset
    // for this run only; rows of outer runs are untouched.
    run.seenStack[static_cast<std::size_t>(run.depth)].assign(m_program.size(), 0);

    // Threads waiting to continue at each position; a back-reference may jump ahead.
    std::vector<std::vector<Thread>> pending(length - startPos + 2);
    std::vector<Thread> consumers;
    for (std::size_t pos = startPos; pos <= length; ++pos) {
        auto& waiting = pending[pos - startPos];
        // Without search only one thread starts, at startPos, as NotAheadHolds needs. With search
        // a new one starts at every position, behind the threads carried over from earlier
        // positions.
        if (search || pos == startPos)
            waiting.push_back(Thread{startPc, captures});
        consumers.clear();
        // Threads are expanded in preference order, and the first to reach an instruction at this
        // position claims it, so its captures are the ones kept.
        for (auto& thread : waiting) {
            // Any Accept settles the whole run at once; no longer or earlier match is sought.
            if (AddThread(run, startPos, pos, std::move(thread), consumers, pending))
                return true;
            if (run.exhausted)
                return false;
        }
        waiting.clear();
        // At the text's end only instructions that consume nothing can still advance, so the
        // closure above was the last chance.
        if (pos == length)
            break;
        const unsigned char ch = static_cast<unsigned char>(run.text[pos]);
        // Surviving consumers move to the next position with their captures.
        for (auto& thread : consumers) {
            if (Consumes(m_program[static_cast<std::size_t>(thread.pc)], ch))
                pending[pos + 1 - startPos].push_back(Thread{thread.pc + 1, std::move(thread.captures)});
        }
    }
    return false;
}

// Follows the thread through every instruction that consumes nothing, in the
// order of preference, and collects the ones that wait for a character.
bool CAtlRegExp::AddThread(Run& run, std::size_t startPos, std::size_t pos, Thread thread,
                           std::vector<Thread>& consumers, std::vector<std::vector<Thread>>& pending) const
{
    // Depth-first with an explicit stack, so deep chains of Split and Jump do not grow the call
    // stack.
    auto& seen = run.seenStack[static_cast<std::size_t>(run.depth)];
    std::vector<Thread> stack;
    stack.push_back(std::move(thread));
    while (!stack.empty()) {
        // The post-decrement lets exactly kStepBudget pops pass before the run is marked
        // exhausted.
        if (run.budgeted && (run.exhausted || run.stepsLeft-- == 0)) {
            run.exhausted = true;
            return false;
        }
        Thread current = std::move(stack.back());
        stack.pop_back();
        const auto pc = static_cast<std::size_t>(current.pc);
        // An instruction already reached at this position at this nesting depth is skipped. This
        // bounds the work at each position to the program size.
        if (seen[pc] == pos + 1)
            continue;
        seen[pc] = pos + 1;
        const Instruction& instruction = m_program[pc];
        switch (instruction.op) {
        case Op::Accept:
            return true;
        case Op::Char:
        case Op::Any:
        case Op::Class:
            consumers.push_back(std::move(current));
            break;
        case Op::Jump:
            stack.push_back(Thread{instruction.a, std::move(current.captures)});
            break;
        case Op::Split:
            // b is pushed first so that a, the preferred target, is popped and expanded first.
            stack.push_back(Thread{instruction.b, current.captures});
            stack.push_back(Thread{instruction.a, std::move(current.captures)});
            break;
        case Op::Save:
            // Each Thread carries its own copy of the captures, so a Save changes only the path
            // that passes it.
            current.captures[static_cast<std::size_t>(instruction.a)] = static_cast<int>(pos);
            stack.push_back(Thread{current.pc + 1, std::move(current.captures)});
            break;
        case Op::Begin:
            if (pos == 0)
                stack.push_back(Thread{current.pc + 1, std::move(current.captures)});
            break;
        case Op::End:
            if (pos == run.text.size())
                stack.push_back(Thread{current.pc + 1, std::move(current.captures)});
            break;
        case Op::NotAhead:
            // Continues at b, past the sub-program, only when the sub-program fails to match at
            // this position.
            if (NotAheadHolds(run, current.pc, pos, current.captures))
                stack.push_back(Thread{instruction.b, std::move(current.captures)});
            break;
        case Op::BackReference: {
            std::size_t referenced = 0;
            if (!BackReferenceLength(run, instruction.a, pos, current.captures, referenced))
                break;
            // A reference to empty text continues at this position. A longer one has already been
            // compared with the text, so the thread is parked at pos plus that length and resumes
            // there without consuming bytes one at a time.
            if (referenced == 0)
                stack.push_back(Thread{current.pc + 1, std::move(current.captures)});
            else
                pending[pos + referenced - startPos].push_back(Thread{current.pc + 1, std::move(current.captures)});
            break;
        }
        }
    }
    return false;
}

// True when the text at pos does not start with what the sub-program after the
// "!" at pc matches.
bool CAtlRegExp::NotAheadHolds(Run& run, int pc, std::size_t pos, const std::vector<int>& captures) const
{
    // Without a back-reference the sub-program's answer depends only on where it
    // starts, whatever the groups hold: remember it.
    const bool rememberable = !run.notAheadMemo.empty() && !m_program[static_cast<std::size_t>(pc)].refersBack;
    // The memo row for instruction pc has one entry per position, the end included. 0 means
    // unknown, 1 that the sub-program matches there and 2 that it does not.
    std::uint8_t* memo =
        rememberable ? &run.notAheadMemo[static_cast<std::size_t>(pc) * (run.text.size() + 1) + pos] : nullptr;
    if (memo && *memo != 0)
        return *memo == 2;
    // The nested run uses the next row of seenStack, so the outer run's marks survive. search is
    // false, so the sub-program is tried only at pos, and reaching its Accept means a match of
    // some prefix there.
    ++run.depth;
    const bool matches = Execute(run, m_program[static_cast<std::size_t>(pc)].a, pos, false, captures);
    --run.depth;
    if (memo)
        *memo = matches ? 1 : 2;
    return !matches;
}

// Whether the text at pos repeats what the group matched, and how long that is.
// A group that has not matched refers to the empty text.
bool CAtlRegExp::BackReferenceLength(const Run& run, int group, std::size_t pos, const std::vector<int>& captures,
                                     std::size_t& length) const
{
    // Save writes the start slot whenever a thread enters the group. So a later pass through
    // "{a}*" can leave an end older than the new start, and this code treats that case as
    // unmatched, referring to the empty text.
    const int begin = captures[2 * static_cast<std::size_t>(group)];
    const int end = captures[2 * static_cast<std::size_t>(group) + 1];
    length = 0;
    if (begin < 0 || end < begin)
        return true;
    length = static_cast<std::size_t>(end - begin);
    // A reference that would run past the text's end cannot match.
    if (pos + length > run.text.size())
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        const auto a = static_cast<unsigned char>(run.text[static_cast<std::size_t>(begin) + i]);
        const auto b = static_cast<unsigned char>(run.text[pos + i]);
        // Without case, both sides are folded, so group text "Ab" is repeated by "aB".
        if (m_caseSensitive ? a != b : Fold(a) != Fold(b))
            return false;
    }
    return true;
}
