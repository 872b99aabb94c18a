/*
 * Draws a filter button picture: a funnel plus a plus or minus sign, drawn in a 16-unit space onto
 * an image with the screen's pixel count.
 */
#include "ui/form/FilterButtonImages.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kSide = 16;
const QColor kFunnelColor(60, 100, 170);
const QColor kIncludeColor(40, 150, 60);
const QColor kExcludeColor(200, 50, 40);

void DrawFunnel(QPainter& painter)
{
    QPainterPath funnel;
    funnel.moveTo(1, 2);
    funnel.lineTo(12, 2);
    funnel.lineTo(8, 7.5);
    funnel.lineTo(8, 13);
    funnel.lineTo(5, 11.5);
    funnel.lineTo(5, 7.5);
    funnel.closeSubpath();
    painter.fillPath(funnel, kFunnelColor);
}

void DrawSign(QPainter& painter, bool plus)
{
    const QColor color = plus ? kIncludeColor : kExcludeColor;
    painter.fillRect(QRectF(9.5, 10.5, 6, 2), color);
    if (plus)
        painter.fillRect(QRectF(11.5, 8.5, 2, 6), color);
}

} // namespace

QImage MakeFilterButtonImage(bool include, qreal devicePixelRatio)
{
    // At a ratio of 1.5 the image is 24 pixels square.
    const int pixels = qRound(kSide * devicePixelRatio);
    // Transparent rather than black, so the edges blend into the button face.
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // The ratio is set before the painter opens, so the painter scales the 16-unit drawing to the
    // image's pixels.
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFunnel(painter);
    DrawSign(painter, include);
    return image;
}
