/*
 * Paints one folder button picture per kind into an RGB32 image filled with black. The image has
 * the screen's pixel count, while the drawing is laid out in 16 units.
 */
#include "ui/form/FolderButtonImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSide = 16;
const QColor kArrowColor(40, 110, 190);
const QColor kAddColor(40, 150, 60);
const QColor kRemoveColor(200, 50, 40);

void DrawArrow(QPainter& painter, bool up)
{
    QPainterPath arrow;
    // Pointing up, the tip sits at y 2 and the shaft ends at y 14; pointing down, the two swap,
    // while the head's base line stays at y 8.
    const qreal tip = up ? 2 : 14;
    const qreal base = up ? 8 : 8;
    const qreal tail = up ? 14 : 2;
    arrow.moveTo(8, tip);
    arrow.lineTo(14, base);
    arrow.lineTo(10.5, base);
    arrow.lineTo(10.5, tail);
    arrow.lineTo(5.5, tail);
    arrow.lineTo(5.5, base);
    arrow.lineTo(2, base);
    arrow.closeSubpath();
    painter.fillPath(arrow, kArrowColor);
}

void DrawBar(QPainter& painter, bool vertical, const QColor& color)
{
    // A 12 by 4 bar centred on (8, 8); the vertical bar crosses it there to form the plus.
    painter.fillRect(QRectF(2, 6, 12, 4), color);
    if (vertical)
        painter.fillRect(QRectF(6, 2, 4, 12), color);
}

void DrawCross(QPainter& painter)
{
    painter.setPen(QPen(kRemoveColor, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(12, 12));
    painter.drawLine(QPointF(12, 4), QPointF(4, 12));
}

} // namespace

QImage MakeFolderButtonImage(ClFolderButton kind, qreal devicePixelRatio)
{
    const int pixels = qRound(kSide * devicePixelRatio);
    QImage image(pixels, pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::black);
    QPainter painter(&image);
    // Without antialiasing, edges never blend into the black, so no dark fringe pixels are left
    // around the shapes.
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (kind) {
    case ClFolderButton::MoveUp:
        DrawArrow(painter, true);
        break;
    case ClFolderButton::MoveDown:
        DrawArrow(painter, false);
        break;
    case ClFolderButton::Add:
        DrawBar(painter, true, kAddColor);
        break;
    case ClFolderButton::Remove:
        DrawBar(painter, false, kRemoveColor);
        break;
    case ClFolderButton::Clear:
        DrawCross(painter);
        break;
    }
    return image;
}
