#pragma once
// The check box of the check-box list's cells and headings: a square framed in
// blue with a green tick, the same in both places.

#include <QColor>
#include <QRect>

class QPainter;

// The frame and the tick's colours.
inline const QColor kCheckBoxFrameColor(51, 102, 153);
inline const QColor kCheckMarkColor(51, 153, 51);

// Fills `box` with `fill`, frames it, and draws the tick in `markColor` when
// `checked`. The tick is 7 by 9 pixels, centred in a box larger than 13 pixels.
void DrawCheckBox(QPainter& painter, const QRect& box, bool checked, const QColor& fill, const QColor& markColor);
