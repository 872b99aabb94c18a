/*
 * The whole text stays in QLabel and is elided only when drawn, at the contents width of the
 * moment. The tooltip is recomputed on SetText and on each resize. It holds the whole text only
 * while ShownText differs from it.
 */
#include "ui/controls/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

ClElidedLabel::ClElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    setTextFormat(Qt::PlainText);
}

void ClElidedLabel::SetText(const QString& text)
{
    setText(text);
    UpdateToolTip();
}

QSize ClElidedLabel::minimumSizeHint() const
{
    const QMargins margins = contentsMargins();
    // This leaves room for the margins and a lone ellipsis.
    const int width = margins.left() + fontMetrics().horizontalAdvance(QStringLiteral("\u2026")) + margins.right();
    return QSize(width, QLabel::minimumSizeHint().height());
}

QString ClElidedLabel::ShownText() const
{
    return fontMetrics().elidedText(text(), m_mode, contentsRect().width());
}

void ClElidedLabel::paintEvent(QPaintEvent* event)
{
    // QFrame draws just the frame, and the text is drawn here, elided.
    QFrame::paintEvent(event);
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), ShownText(), foregroundRole());
}

void ClElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    UpdateToolTip();
}

void ClElidedLabel::UpdateToolTip()
{
    setToolTip(ShownText() == text() ? QString() : text());
}
