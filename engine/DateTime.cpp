/*
 * Formats a ClDateTime in local time through strftime. An invalid value or a failed conversion
 * gives "Invalid DateTime" from Format() and an empty string from Format(pattern).
 */
#include "engine/DateTime.h"

#include <ctime>

namespace {

bool ToLocalTime(std::chrono::system_clock::time_point value, std::tm& out)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(value);
    // localtime_r writes into the caller's tm, so concurrent calls share no static result.
    return localtime_r(&seconds, &out) != nullptr;
}

std::string FormatTm(const std::tm& tm, const char* pattern)
{
    char buffer[256];
    // strftime returns 0 when the text does not fit in 256 bytes, which yields an empty string.
    const std::size_t length = std::strftime(buffer, sizeof buffer, pattern, &tm);
    return std::string(buffer, length);
}

} // namespace

ClDateTime ClDateTime::Now()
{
    return ClDateTime{std::chrono::system_clock::now(), true};
}

std::string ClDateTime::Format() const
{
    std::tm tm{};
    if (!valid || !ToLocalTime(value, tm))
        return "Invalid DateTime";
    // A value at exactly 00:00:00 local time prints the date alone, with %x and no %X.
    const bool midnight = tm.tm_hour == 0 && tm.tm_min == 0 && tm.tm_sec == 0;
    return FormatTm(tm, midnight ? "%x" : "%x %X");
}

std::string ClDateTime::Format(const char* pattern) const
{
    std::tm tm{};
    if (!valid || !ToLocalTime(value, tm))
        return {};
    return FormatTm(tm, pattern);
}
