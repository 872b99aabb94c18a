/*
 * Splits the text once, in the constructor, into tokens that NextToken then hands out in order.
 */
#include "app/StringTokenizer.h"

#include "engine/TextHelpers.h"

#include <stdexcept>

ClStringTokenizer::ClStringTokenizer(const std::string& text, const std::string& delimiter, bool ignoreCase)
{
    if (delimiter.empty())
        throw std::invalid_argument("ClStringTokenizer: empty delimiter");
    // Search an upper-case copy, cut the tokens from the original at the same places.
    const std::string haystack = ignoreCase ? ToUpperAscii(text) : text;
    const std::string needle = ignoreCase ? ToUpperAscii(delimiter) : delimiter;
    std::size_t start = 0;
    // Each search resumes just past the last match, so "a,,b" split at "," gives "a", "", "b".
    for (auto at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, start)) {
        m_tokens.push_back(text.substr(start, at - start));
        start = at + needle.size();
    }
    // The rest after the last delimiter becomes the final token, and it is empty when the text
    // ends with one.
    m_tokens.push_back(text.substr(start));
}

std::string ClStringTokenizer::NextToken()
{
    return m_tokens.at(m_next++);
}
