/*
 * Paints a decorative banner: a vertical gradient, a mark of two overlapping sheets with folded
 * corners, the product name in a larger bold font, and the caption beneath it. Every size comes
 * from the widget's current width and height at each paint, so the picture scales with the
 * widget's geometry. The widget keeps no state but its caption.
 */
#include "ui/dialogs/DialogBanner.h"

#include "app/ProductInfo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kTopColor(24, 74, 110);
const QColor kBottomColor(12, 36, 58);
const QColor kPaperColor(244, 248, 252);
const QColor kAccentColor(92, 196, 160);

// One sheet with a folded corner.
QPainterPath SheetPath(const QRectF& sheet)
{
    // The fold is 28% of the sheet's width; on a sheet 50 wide, the corner is cut 14 along the top
    // and 14 down the right side.
    const qreal fold = sheet.width() * 0.28;
    QPainterPath path;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.right() - fold, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + fold);
    path.lineTo(sheet.bottomRight());
    path.lineTo(sheet.bottomLeft());
    path.closeSubpath();
    return path;
}

} // namespace

ClDialogBanner::ClDialogBanner(const QString& caption, QWidget* parent) : QWidget(parent), m_caption(caption) {}

void ClDialogBanner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, height());
    band.setColorAt(0, kTopColor);
    band.setColorAt(1, kBottomColor);
    painter.fillRect(rect(), band);

    // The mark is a square half the widget's width, centred across it and 12% of the height from
    // the top.
    const qreal side = width() * 0.5;
    PaintMark(painter, QRectF((width() - side) / 2, height() * 0.12, side, side));

    QFont nameFont = font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(font().pointSizeF() * 1.8);
    painter.setFont(nameFont);
    painter.setPen(Qt::white);
    // The name sits below the mark with a gap of a quarter of the mark's side: its top is 0.12 ×
    // height + 1.25 × side.
    const QRectF nameArea(0, height() * 0.12 + side * 1.25, width(), QFontMetricsF(nameFont).height());
    painter.drawText(nameArea, Qt::AlignHCenter | Qt::AlignTop, QString::fromLatin1(kProductName));

    painter.setFont(font());
    painter.setPen(kAccentColor);
    // The caption gets two lines of height, wraps, and starts 4 pixels below the name.
    const QRectF captionArea(0, nameArea.bottom() + 4, width(), QFontMetricsF(font()).height() * 2);
    painter.drawText(captionArea, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, m_caption);
}

void ClDialogBanner::PaintMark(QPainter& painter, const QRectF& area) const
{
    // The back sheet is 62% by 80% of the area at its top left; the front sheet, the same size, is
    // moved to its bottom right, so the two overlap.
    const QRectF back(area.left(), area.top(), area.width() * 0.62, area.height() * 0.8);
    const QRectF front = back.translated(area.width() * 0.38, area.height() * 0.2);
    painter.setPen(QPen(kTopColor.darker(150), 1.5));
    // The back sheet is drawn first, so the front one covers part of it.
    for (const QRectF& sheet : {back, front}) {
        painter.setBrush(kPaperColor);
        painter.drawPath(SheetPath(sheet));
        // The pen is switched for the lines of text, then reset after them for the next sheet's
        // outline.
        painter.setPen(QPen(kAccentColor, 2));
        for (int line = 1; line <= 3; ++line) {
            // The three lines fall at 46%, 62% and 78% of the sheet's height.
            const qreal y = sheet.top() + sheet.height() * (0.3 + 0.16 * line);
            painter.drawLine(QPointF(sheet.left() + sheet.width() * 0.18, y),
                             QPointF(sheet.right() - sheet.width() * 0.18, y));
        }
        painter.setPen(QPen(kTopColor.darker(150), 1.5));
    }
}
