#pragma once
// Whether a colour belongs to a dark look. Controls that pick lighter text or
// other shades on a dark ground ask this one question, so they all switch at
// the same point.

class QColor;

// True when `colour` is darker than the middle of the lightness scale.
bool IsDarkColour(const QColor& colour);
