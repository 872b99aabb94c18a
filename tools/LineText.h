#pragma once
// How the headless scan writes a name, or any other text from outside, into
// its output, so that no name can break a line or pass for another path.
//
// A text is written as it stands when every character in it can be shown as
// it is (ShowsAsItIs: no control character, line or paragraph separator,
// bidirectional or invisible format character, or byte that is not part of
// well-formed UTF-8) and it does not begin with a double quote. Any other
// text is written in double quotes: a backslash as \\, a double quote as \",
// a line feed as \n, a carriage return as \r, a tab as \t, and each byte of
// any other character that cannot be shown as it is as \x and exactly two
// lowercase hexadecimal digits. The quoted form is well-formed UTF-8 and
// holds none of those characters.

#include <string>
#include <string_view>

// The text as it stands, or quoted when it must be (above).
std::string LineText(std::string_view text);
// The text always quoted, as above.
std::string QuotedText(std::string_view text);
