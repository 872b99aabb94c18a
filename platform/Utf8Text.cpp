#include "platform/Utf8Text.h"

namespace {

// The length of the sequence that starts with `lead`, 0 for a byte that cannot
// start one; and the range the byte after it must fall in (it narrows for the
// leads whose short forms would be overlong, surrogates or beyond U+10FFFF).
struct Utf8Lead {
    int length;
    unsigned char secondLow;
    unsigned char secondHigh;
};

Utf8Lead ReadLead(unsigned char lead)
{
    if (lead < 0x80)
        return {1, 0, 0};
    if (lead >= 0xC2 && lead <= 0xDF)
        return {2, 0x80, 0xBF};
    if (lead == 0xE0)
        return {3, 0xA0, 0xBF};
    if (lead == 0xED)
        return {3, 0x80, 0x9F};
    if (lead >= 0xE1 && lead <= 0xEF)
        return {3, 0x80, 0xBF};
    if (lead == 0xF0)
        return {4, 0x90, 0xBF};
    if (lead >= 0xF1 && lead <= 0xF3)
        return {4, 0x80, 0xBF};
    if (lead == 0xF4)
        return {4, 0x80, 0x8F};
    return {0, 0, 0};
}

bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the well-formed character at `at`, or 0 when none starts there.
std::size_t WellFormedLength(std::string_view bytes, std::size_t at)
{
    const Utf8Lead lead = ReadLead(static_cast<unsigned char>(bytes[at]));
    const auto length = static_cast<std::size_t>(lead.length);
    if (length == 0 || bytes.size() - at < length)
        return 0;
    if (length > 1) {
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        if (second < lead.secondLow || second > lead.secondHigh)
            return 0;
        for (std::size_t i = 2; i < length; ++i)
            if (!IsContinuation(static_cast<unsigned char>(bytes[at + i])))
                return 0;
    }
    return length;
}

} // namespace

bool IsUtf8(std::string_view bytes)
{
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = WellFormedLength(bytes, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at)
{
    const std::size_t length = WellFormedLength(text, at);
    return length == 0 ? 1 : length;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text.size();
    std::size_t cut = 0;
    while (cut < text.size()) {
        const std::size_t next = cut + Utf8CharacterLength(text, cut);
        if (next > maxBytes)
            break;
        cut = next;
    }
    return cut;
}
