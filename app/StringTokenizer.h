#pragma once
// Splits a text at a delimiter: n delimiters give n + 1 tokens, empty ones included.

#include <cstddef>
#include <string>
#include <vector>

class ClStringTokenizer {
public:
    // With ignoreCase, ASCII letters of the delimiter match either case; tokens keep theirs.
    // The delimiter must not be empty.
    ClStringTokenizer(const std::string& text, const std::string& delimiter, bool ignoreCase);
    virtual ~ClStringTokenizer() = default;

    bool HasMoreTokens() const { return m_next < m_tokens.size(); }
    // Throws std::out_of_range when called past the last token.
    std::string NextToken();

private:
    std::vector<std::string> m_tokens;
    std::size_t m_next = 0;
};
