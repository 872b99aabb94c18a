/*
 * Paints each list cell from the record that the model hands out through its cell role, drawing
 * one kind per cell: a progress bar, a check box, a colour swatch, or an image followed by text.
 * paint works out the cell's base colours once, clips to the rectangle the list reports for the
 * sub-item, and dispatches. The list turns the base colours into selection-aware drawing colours
 * for every kind but progress and swatch. Progress bars and swatches share a trough whose inside
 * they fill, and DrawImage returns the width it used so the text starts after it. sizeHint
 * reserves room for the same text, indent, box and gap that the drawing uses.
 */
#include "ui/controls/ListCtrlDelegate.h"

#include "ui/controls/CheckBoxPainter.h"
#include "ui/controls/DarkColour.h"
#include "ui/controls/HeaderCtrl.h"
#include "ui/controls/ListCtrl.h"

#include <QPainter>

#include <algorithm>

namespace {

// The trough's fill in the light look; DrawTrough uses the palette's alternate base instead when
// the window colour is dark.
const QColor kTroughLight(224, 224, 224);

// An invalid colour in a cell record stands for the list's own colour, so a cell without colours
// of its own follows the current palette.
QColor OrDefault(const QColor& color, const QColor& fallback)
{
    return color.isValid() ? color : fallback;
}

} // namespace

// For format "%d%% done" and value 40 the loop yields "40% done"; an unknown directive such as
// "%s" or a trailing lone "%" is copied through unchanged.
QString FormatProgressText(const QString& format, int value)
{
    if (format.isEmpty())
        return QString::number(value) + QLatin1Char('%');
    QString text;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // A directive needs a following character, so a "%" at the end is copied and the loop
        // never reads past the string.
        const bool directive = format[i] == QLatin1Char('%') && i + 1 < format.size();
        if (directive && format[i + 1] == QLatin1Char('d')) {
            text += QString::number(value);
            ++i;
        } else if (directive && format[i + 1] == QLatin1Char('%')) {
            text += QLatin1Char('%');
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

// The list becomes the delegate's QObject parent and owns it; m_list is used on every paint for
// colours, images, rectangles and the model.
ClListCtrlDelegate::ClListCtrlDelegate(ClListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

QSize ClListCtrlDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // CellRole carries a pointer to the model's record itself; for an index outside the model it
    // is null and only the two margins count.
    const auto* cell = static_cast<const ClListCtrlData*>(index.data(ClListCtrlModel::CellRole).value<const void*>());
    const QFontMetrics metrics(option.font);
    int width = 2 * ClListCtrl::kTextMargin;
    if (cell) {
        width += metrics.horizontalAdvance(cell->text);
        // A check box adds the 9-pixel indent DrawCheckbox uses, a box about one line tall and the
        // 4-pixel gap before its text: 29 extra pixels for a 16-pixel font height.
        if (cell->checkState != -1)
            width += 9 + metrics.height() + 4;
    }
    return {width, metrics.height() + 4};
}

void ClListCtrlDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* cell = static_cast<const ClListCtrlData*>(index.data(ClListCtrlModel::CellRole).value<const void*>());
    QRect rect;
    // The list's sub-item rectangle is used, not option.rect; without a record or a rectangle
    // nothing is drawn.
    if (!cell || !m_list.GetSubItemRect(index.row(), index.column(), rect))
        return;
    const bool rowEnabled = m_list.IsItemEnabled(index.row());
    // Base colours are taken before selection, and progress and swatch cells use them unchanged,
    // so selecting a row does not recolour those.
    const Colors base = BaseColors(*cell, rowEnabled);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // Saving and restoring keep the clip, pen and font set by the helpers from reaching the next
    // cell; the clip keeps overflowing text and pixmaps inside this cell.
    painter->save();
    painter->setClipRect(rect);
    // Precedence: a progress flag wins over a check box, which wins over a colour box; anything
    // else is image and text.
    if (cell->progress) {
        DrawProgress(*painter, rect, *cell, base);
    } else if (cell->checkState != -1) {
        DrawCheckbox(*painter, rect, *cell, m_list.GetDrawColors(base, selected, index.column()), rowEnabled, option.font);
    } else if (cell->colorBox) {
        DrawColorBox(*painter, rect, *cell);
    } else {
        const Colors colors = m_list.GetDrawColors(base, selected, index.column());
        const int imageWidth = DrawImage(*painter, rect, *cell, colors);
        // The text rectangle starts where the image ended; DrawImage returns 0 when there is no
        // image, so the text then starts at the cell's left.
        DrawText(*painter, rect.adjusted(imageWidth, 0, 0, 0), *cell, colors, index.column(), option.font);
    }
    painter->restore();
}

ClListCtrlDelegate::Colors ClListCtrlDelegate::BaseColors(const ClListCtrlData& cell, bool rowEnabled) const
{
    const ClListColors list = m_list.GetColors();
    Colors colors{OrDefault(cell.textColor, list.windowText), OrDefault(cell.backColor, list.window)};
    // A disabled row greys the text even when the cell has its own text colour; the back colour is
    // kept.
    if (!rowEnabled)
        colors.text = list.grayText;
    return colors;
}

QRect ClListCtrlDelegate::DrawTrough(QPainter& painter, const QRect& cell) const
{
    // The trough sits one pixel in from the cell's left and bottom.
    const QRect trough = cell.adjusted(1, 0, 0, -1);
    const QPalette& palette = m_list.palette();
    const ClListColors colors = m_list.GetColors();
    // The light grey trough would hide light text in a dark look.
    const bool dark = IsDarkColour(colors.window);
    painter.fillRect(trough, dark ? palette.color(QPalette::AlternateBase) : kTroughLight);
    // Top and left edges take the darker pen, bottom and right the list's shadow colour.
    painter.setPen(dark ? palette.color(QPalette::Shadow) : QColor(Qt::black));
    painter.drawLine(trough.topLeft(), trough.topRight());
    painter.drawLine(trough.topLeft(), trough.bottomLeft());
    painter.setPen(colors.shadow);
    painter.drawLine(trough.bottomLeft(), trough.bottomRight());
    painter.drawLine(trough.topRight(), trough.bottomRight());
    return trough;
}

void ClListCtrlDelegate::DrawProgress(QPainter& painter, const QRect& cell, const ClListCtrlData& data,
                                      const Colors& base) const
{
    if (cell.isEmpty())
        return;
    const QRect trough = DrawTrough(painter, cell);
    // The value is clamped here as well, so an out-of-range record cannot draw past the trough.
    const int value = std::clamp(data.progressValue, 0, 100);
    // At zero only the empty trough is drawn, with no text.
    if (value <= 0)
        return;
    const ClListColors colors = m_list.GetColors();
    // With a 101-pixel trough, value 50 gives barRight = left + 100 * 50 / 100 = left + 50; at 100
    // it reaches trough.right(), and the bar itself stays one pixel inside the border.
    const int barRight = trough.left() + (trough.width() - 1) * value / 100;
    const QRect bar(QPoint(trough.left() + 1, trough.top() + 1), QPoint(barRight - 1, trough.bottom() - 1));
    painter.fillRect(bar, colors.highlight);
    if (!data.showProgressText)
        return;
    const QString text = FormatProgressText(data.progressTextFormat, value);
    const QRect textRect = trough.adjusted(1, 1, -1, -1);
    painter.save();
    // The text is drawn twice: clipped to the filled bar in highlight text, then clipped to the
    // unfilled part in the base text colour, so each half reads against its own background.
    painter.setClipRect(bar);
    painter.setPen(colors.highlightText);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.setClipRect(QRect(QPoint(barRight, trough.top() + 1), QPoint(trough.right(), trough.bottom() - 1)));
    painter.setPen(base.text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, text);
    painter.restore();
}

void ClListCtrlDelegate::DrawColorBox(QPainter& painter, const QRect& cell, const ClListCtrlData& data) const
{
    if (cell.isEmpty())
        return;
    const QRect trough = DrawTrough(painter, cell);
    // The swatch fills the trough inside its one-pixel border.
    painter.fillRect(trough.adjusted(1, 1, -1, -1), data.colorBoxColor);
}

void ClListCtrlDelegate::DrawCheckbox(QPainter& painter, const QRect& cell, const ClListCtrlData& data,
                                      const Colors& colors, bool rowEnabled, const QFont& font) const
{
    if (cell.isEmpty())
        return;
    painter.fillRect(cell, colors.back);
    const int side = std::max(1, cell.height() - 1);
    // Without text the box is centred: a cell at left 0, 60 wide and 17 high gives side 16 and
    // left 0 + 30 - 8 - 1 = 21. With text it sits 9 pixels in, matching sizeHint.
    const int left = data.text.isEmpty() ? cell.left() + cell.width() / 2 - side / 2 - 1 : cell.left() + 9;
    const QRect box(left, cell.top(), side, side);
    const ClListColors list = m_list.GetColors();
    // A disabled row draws its mark in the grey text colour.
    const QColor mark = rowEnabled ? kCheckMarkColor : list.grayText;
    DrawCheckBox(painter, box, data.checkState == 1, list.window, mark);
    if (data.text.isEmpty())
        return;
    const QRect textRect(QPoint(box.right() + 1 + 4, cell.top()), cell.bottomRight());
    painter.setFont(font);
    painter.setPen(colors.text);
    // Text is elided only in the list's ellipsis mode; otherwise the cell clip set in paint cuts
    // it.
    const QString shown =
        m_list.IsEllipsis() ? painter.fontMetrics().elidedText(data.text, Qt::ElideRight, textRect.width()) : data.text;
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

int ClListCtrlDelegate::DrawImage(QPainter& painter, const QRect& cell, const ClListCtrlData& data,
                                  const Colors& colors) const
{
    if (cell.isEmpty())
        return 0;
    // The back is filled here even without an image, so DrawText, which follows, need not fill it.
    painter.fillRect(cell, colors.back);
    const auto& images = m_list.GetSmallImages();
    // An index outside the small images draws nothing and takes no width.
    if (data.image < 0 || data.image >= static_cast<int>(images.size()))
        return 0;
    const QPixmap& image = images[static_cast<std::size_t>(data.image)];
    // The logical size is used so a high-DPI pixmap takes its device-independent room; the source
    // rectangle is scaled back by the pixel ratio, e.g. 16x16 at ratio 2 reads 32x32 pixels.
    const QSize size = image.deviceIndependentSize().toSize();
    const int x = cell.left() + ClHeaderCtrl::kMargin;
    const int y = cell.center().y() - size.height() / 2;
    // The image is cut at the cell's right edge and height, and its top is held at the cell's top
    // when it is taller than the cell.
    const int width = std::min(size.width(), cell.right() + 1 - x);
    const int height = std::min(size.height(), cell.height());
    if (width > 0 && height > 0) {
        const qreal ratio = image.devicePixelRatio();
        painter.drawPixmap(QRect(x, std::max(y, cell.top()), width, height), image,
                           QRectF(0, 0, width * ratio, height * ratio).toRect());
    }
    // The full margin and image width are returned even when the image was cut, so the text always
    // starts where a whole image would end.
    return ClHeaderCtrl::kMargin + size.width();
}

void ClListCtrlDelegate::DrawText(QPainter& painter, const QRect& cell, const ClListCtrlData& data,
                                  const Colors& colors, int column, QFont font) const
{
    if (cell.isEmpty() || data.text.isEmpty())
        return;
    // The font is taken by value, so making it bold leaves the caller's font as it was.
    if (data.bold)
        font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(colors.text);
    const QRect textRect = cell.adjusted(ClListCtrl::kTextMargin, 0, -ClListCtrl::kTextMargin, 0);
    const ClListCtrlColumn* heading = m_list.GetModel()->Column(column);
    // Only the heading's horizontal alignment bits are used, and vertical centring is always
    // added; left when the column does not exist.
    const Qt::Alignment horizontal = heading ? (heading->alignment & Qt::AlignHorizontal_Mask) : Qt::AlignLeft;
    const QString shown =
        m_list.IsEllipsis() ? painter.fontMetrics().elidedText(data.text, Qt::ElideRight, textRect.width()) : data.text;
    painter.drawText(textRect, horizontal | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
