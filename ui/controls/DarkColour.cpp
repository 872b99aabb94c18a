/*
 * Dark means HSL lightness below 128 of 255, so 127 is dark and 128 light.
 */
#include "ui/controls/DarkColour.h"

#include <QColor>

namespace {

constexpr int kMiddleLightness = 128;

} // namespace

bool IsDarkColour(const QColor& colour)
{
    return colour.lightness() < kMiddleLightness;
}
