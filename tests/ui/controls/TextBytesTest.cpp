#include "ui/controls/TextBytes.h"

#include "engine/TextHelpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

bool SurvivesAQString(const std::string& bytes)
{
    return BytesFromText(TextFromBytes(bytes)) == bytes;
}

} // namespace

// The window keeps a name as text only when IsUtf8 says it comes back whole:
// the test must agree with Qt's own conversion, byte for byte.
TEST(TextBytes, IsUtf8AgreesWithARoundTripThroughQt)
{
    for (int first = 0; first < 256; ++first) {
        for (int second = 0; second < 256; ++second) {
            const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
            ASSERT_EQ(IsUtf8(bytes), SurvivesAQString(bytes)) << testing::PrintToString(bytes);
        }
    }
    // Longer sequences around the three- and four-byte leads.
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> lead(0xE0, 0xF5);
    std::uniform_int_distribution<int> tail(0x70, 0xC0);
    for (int i = 0; i < 200000; ++i) {
        std::string bytes(1, static_cast<char>(lead(random)));
        for (int n = 0; n < 3; ++n)
            bytes += static_cast<char>(tail(random));
        ASSERT_EQ(IsUtf8(bytes), SurvivesAQString(bytes)) << testing::PrintToString(bytes);
    }
}
