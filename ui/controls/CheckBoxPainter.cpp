#include "ui/controls/CheckBoxPainter.h"

#include <QPainter>

#include <array>

namespace {

// The tick: seven vertical strokes of three pixels, from these offsets of a 13
// pixel box's top-left corner.
constexpr std::array<QPoint, 7> kTickStrokes{{{9, 3}, {8, 4}, {7, 5}, {6, 6}, {5, 7}, {4, 6}, {3, 5}}};
constexpr int kTickBox = 13;

} // namespace

void DrawCheckBox(QPainter& painter, const QRect& box, bool checked, const QColor& fill, const QColor& markColor)
{
    if (box.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillRect(box, fill);
    painter.setPen(kCheckBoxFrameColor);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    if (checked) {
        // A box larger than the tick's own keeps the tick in its middle.
        const QPoint origin = box.topLeft() +
            QPoint(std::max(0, (box.width() - kTickBox) / 2), std::max(0, (box.height() - kTickBox) / 2));
        painter.setPen(markColor);
        for (const QPoint& stroke : kTickStrokes) {
            const QPoint top = origin + stroke;
            painter.drawLine(top, top + QPoint(0, 2));
        }
    }
    painter.restore();
}
