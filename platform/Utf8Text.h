#pragma once
// How UTF-8 text is cut into characters. File names are bytes that are UTF-8
// in practice but never assumed to be: every function here takes any bytes, and
// a byte that does not start a well-formed character counts as one of its own.

#include <cstddef>
#include <string_view>

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong
// forms, no surrogates, nothing above U+10FFFF. Such bytes survive a trip
// through any Unicode string unchanged.
bool IsUtf8(std::string_view bytes);

// The byte length of the character that starts at `at` (below the text's
// size): 1 to 4 for a well-formed one, 1 for a byte that starts none.
std::size_t Utf8CharacterLength(std::string_view text, std::size_t at);

// The length of the longest start of `text` of at most `maxBytes` bytes that
// ends where a character ends.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);
