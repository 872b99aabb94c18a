/*
 * Checks FormatFileTime under a fixed zone and locale. UtcClock sets TZ to UTC and LC_TIME to "C"
 * for its lifetime and puts the caller's values back afterwards, so the expected texts do not
 * depend on the machine.
 */
#include "app/FileTimeText.h"

#include "platform/DirectoryReader.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// UTC and the C locale for the test's length, the caller's back afterwards.
class UtcClock {
public:
    UtcClock()
    {
        // TZ is saved only when set, so the destructor can tell "unset" from "set" and restore
        // exactly that.
        if (const char* tz = std::getenv("TZ"))
            m_tz = tz;
        // A null locale only queries the current one. The result is copied because the next
        // setlocale call may overwrite the string it points to.
        m_locale = std::setlocale(LC_TIME, nullptr);
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        std::setlocale(LC_TIME, "C");
    }
    ~UtcClock()
    {
        if (m_tz)
            ::setenv("TZ", m_tz->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
        std::setlocale(LC_TIME, m_locale.c_str());
    }

private:
    std::optional<std::string> m_tz;
    std::string m_locale;
};

TEST(FileTimeText, DateAndTimeOrTheDateAloneAtMidnight)
{
    const UtcClock utc;
    struct Case {
        std::int64_t unixSeconds;
        const char* text;
    };
    // The second time is the first less 11045 s (3 h 4 min 5 s), exactly midnight, and its
    // expected text has no time part.
    for (const Case& c : {Case{1577934245, "01/02/20 03:04:05"}, Case{1577923200, "01/02/20"}}) {
        EXPECT_EQ(FormatFileTime(UnixTimeToFileTime(c.unixSeconds, 0)), c.text);
    }
    // The all-ones FileTime is expected to give the fixed text "Invalid DateTime".
    EXPECT_EQ(FormatFileTime(~FileTime{0}), "Invalid DateTime");
}

} // namespace
