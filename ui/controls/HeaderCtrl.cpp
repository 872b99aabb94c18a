/*
 * Paints the whole heading row itself: paintEvent and paintSection both lead to DrawItem, which
 * reads each heading's text, alignment and check state from the model. HeaderCheckRole 0 shows no
 * box, 2 a ticked box, and any other nonzero value an empty one. Section widths allow for that
 * box, adding the box and a margin. Clicks reach ColumnClicked through sectionClicked.
 */
#include "ui/controls/HeaderCtrl.h"

#include "ui/controls/CheckBoxPainter.h"
#include "ui/controls/ListCtrlModel.h"

#include <QPaintEvent>
#include <QPainter>

ClHeaderCtrl::ClHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    connect(this, &QHeaderView::sectionClicked, this, &ClHeaderCtrl::ColumnClicked);
}

QSize ClHeaderCtrl::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    // The height is the taller of text and box, plus 8: a 15-pixel font gives 23.
    size.setHeight(std::max(fontMetrics().height(), kCheckBoxSize) + 8);
    return size;
}

QSize ClHeaderCtrl::sectionSizeFromContents(int logicalIndex) const
{
    const QString text = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
    const int state =
        model() ? model()->headerData(logicalIndex, orientation(), ClListCtrlModel::HeaderCheckRole).toInt() : 0;
    int width = 2 * kMargin + fontMetrics().horizontalAdvance(text);
    // For a 50-pixel text with a box, the width is 12 + 50 + 13 + 6 = 81.
    if (state != 0)
        width += kCheckBoxSize + kMargin;
    return {width, sizeHint().height()};
}

void ClHeaderCtrl::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    DrawHeader(painter, event->rect());
}

void ClHeaderCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ClHeaderCtrl::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    DrawItem(*painter, rect, logicalIndex);
}

void ClHeaderCtrl::DrawHeader(QPainter& painter, const QRect& clip) const
{
    if (clip.isEmpty())
        return;
    painter.fillRect(clip, palette().color(QPalette::Button));
    painter.setFont(font());
    // Visual positions are walked so moved headings draw where they show. Hidden headings and
    // those outside the clip are skipped.
    for (int visual = 0; visual < count(); ++visual) {
        const int logical = logicalIndex(visual);
        const QRect rect(sectionViewportPosition(logical), 0, sectionSize(logical), viewport()->height());
        if (!isSectionHidden(logical) && rect.intersects(clip))
            DrawItem(painter, rect, logical);
    }
}

void ClHeaderCtrl::DrawItem(QPainter& painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid() || !model())
        return;
    const QPalette& colors = palette();
    // Saving and restoring keeps this heading's pen from reaching the next heading.
    painter.save();
    painter.fillRect(rect, colors.color(QPalette::Button));
    QRect content = rect.adjusted(kMargin, 0, -kMargin, 0);
    const int state = model()->headerData(logicalIndex, orientation(), ClListCtrlModel::HeaderCheckRole).toInt();
    const int boxWidth = DrawImage(painter, content, state);
    // The text starts a margin after the box, so the box and the text never touch.
    if (boxWidth > 0)
        content.setLeft(content.left() + boxWidth + kMargin);
    DrawText(painter, content, logicalIndex);
    // A flat separator after every heading and a line under the row.
    painter.setPen(colors.color(QPalette::Dark));
    painter.drawLine(rect.right(), rect.top() + 2, rect.right(), rect.bottom() - 2);
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.restore();
}

int ClHeaderCtrl::DrawImage(QPainter& painter, const QRect& rect, int state) const
{
    if (state == 0 || rect.width() <= 0)
        return 0;
    // In a 23-pixel row the box sits (23 - 13) / 2 = 5 pixels below the top.
    const QRect box(rect.left(), rect.top() + (rect.height() - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize);
    DrawCheckBox(painter, box, state == 2, palette().color(QPalette::Base), kCheckMarkColor);
    return kCheckBoxSize;
}

void ClHeaderCtrl::DrawText(QPainter& painter, const QRect& rect, int logicalIndex) const
{
    const QString text = model()->headerData(logicalIndex, orientation()).toString();
    if (rect.width() <= 0 || text.isEmpty())
        return;
    const auto alignment =
        model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole).value<Qt::Alignment>();
    painter.setPen(palette().color(QPalette::ButtonText));
    // Text that does not fit ends in an ellipsis instead of running into the separator.
    const QString shown = fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
    // Only the model's horizontal alignment is kept, and the text is always centred vertically on
    // one line.
    painter.drawText(rect, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
