#include "ui/controls/ShownName.h"

#include "ui/controls/TextBytes.h"

namespace {

// Line feed, vertical tab, form feed, carriage return, next line, and the
// line and paragraph separators: every character a text layout breaks at.
bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

constexpr QChar kShownLineBreak(0x21B5); // "↵"

} // namespace

QString ShownName(const std::string& bytes)
{
    QString text = TextFromBytes(bytes);
    for (QChar& c : text) {
        if (IsLineBreak(c))
            c = kShownLineBreak;
    }
    return text;
}
