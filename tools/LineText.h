#pragma once
// How the headless scan writes a name, or any other text from outside, into
// its output, so that no name can break a line or pass for another path.
//
// A text is written as it stands when every character in it is printable and
// it does not begin with a double quote. A character is not printable when it
// is a control character (U+0000 to U+001F, U+007F, U+0080 to U+009F), a line
// or paragraph separator (U+2028, U+2029), or a byte that is not part of
// well-formed UTF-8. Any other text is written in double quotes: a backslash
// as \\, a double quote as \", a line feed as \n, a carriage return as \r, a
// tab as \t, and each byte of any other character that is not printable as
// \x and exactly two lowercase hexadecimal digits. The quoted form is
// well-formed UTF-8 and holds no control character.

#include <string>
#include <string_view>

// The text as it stands, or quoted when it must be (above).
std::string LineText(std::string_view text);
// The text always quoted, as above.
std::string QuotedText(std::string_view text);
