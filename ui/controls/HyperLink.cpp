#include "ui/controls/HyperLink.h"

#include "ui/controls/DarkColour.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QtMath>

namespace {

// On a dark background the classic link colours cannot be read; these lighter
// ones keep the same meaning.
const QColor kLinkColor(0, 0, 238);
const QColor kVisitedColor(85, 26, 139);
const QColor kHoverColor(255, 0, 0);
const QColor kDarkLinkColor(120, 170, 255);
const QColor kDarkVisitedColor(196, 160, 240);
const QColor kDarkHoverColor(255, 120, 120);

} // namespace

ClHyperLink::ClHyperLink(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    SetDefaultCursor();
    setFocusPolicy(Qt::StrongFocus);
}

// The desktop's own pointing hand: every link of every program looks alike.
void ClHyperLink::SetDefaultCursor()
{
    setCursor(Qt::PointingHandCursor);
}

void ClHyperLink::SetURL(const std::string& address)
{
    m_address = address;
    if (text().isEmpty())
        setText(TextFromBytes(address));
    // The tooltip is rich text, so the address is escaped into it: its own
    // marks show as they are and are never read as markup; the "pre" style
    // keeps it on one line as it is written.
    setToolTip(QStringLiteral("<p style='white-space:pre'>%1</p>").arg(TextFromBytes(address).toHtmlEscaped()));
    PositionWindow();
}

void ClHyperLink::SetLinkText(const QString& text)
{
    setText(text);
    if (m_address.empty())
        SetURL(BytesFromText(text));
    PositionWindow();
}

QColor ClHyperLink::CtlColor() const
{
    const bool dark = OnDarkBackground();
    if (m_over)
        return dark ? kDarkHoverColor : kHoverColor;
    if (m_visited)
        return dark ? kDarkVisitedColor : kVisitedColor;
    return dark ? kDarkLinkColor : kLinkColor;
}

bool ClHyperLink::OnDarkBackground() const
{
    return IsDarkColour(palette().color(backgroundRole()));
}

QFont ClHyperLink::UnderlineFont() const
{
    QFont underlined = font();
    underlined.setUnderline(true);
    return underlined;
}

void ClHyperLink::OnClicked()
{
    m_over = false;
    update();
    GotoURL(m_address);
}

void ClHyperLink::GotoURL(const std::string& address)
{
    if (!m_opener) {
        OnOpenEnded("Nothing is set to open the address.");
        return;
    }
    // The opener may outlive the link: an end after the link has gone is dropped.
    m_opener(address, [link = QPointer<ClHyperLink>(this)](const std::string& error) {
        if (link)
            link->OnOpenEnded(error);
    });
}

void ClHyperLink::OnOpenEnded(const std::string& error)
{
    m_visited = error.empty();
    update();
    if (!m_visited) {
        QApplication::beep();
        ReportError(error);
    }
    emit OpenFinished(m_visited);
}

void ClHyperLink::ReportError(const std::string& reason)
{
    ShowPlainMessage(this, QStringLiteral("Unable to open hyperlink:\n\n") + TextFromBytes(reason),
                     QMessageBox::Warning);
}

void ClHyperLink::PositionWindow()
{
    // Measured in fractions and rounded up, so the drawn text is never elided
    // for want of part of a pixel.
    const QFontMetricsF metrics(UnderlineFont());
    const QMargins frame = contentsMargins();
    const int neededWidth = qCeil(metrics.horizontalAdvance(text())) + 1 + frame.left() + frame.right();
    const int neededHeight = qCeil(metrics.height()) + frame.top() + frame.bottom();
    QRect rect = geometry();
    const Qt::Alignment align = alignment();
    if (align & Qt::AlignVCenter)
        rect.adjust(0, (rect.height() - neededHeight) / 2, 0, -(rect.height() - neededHeight) / 2);
    else
        rect.setHeight(neededHeight);
    if (align & Qt::AlignHCenter)
        rect.adjust((rect.width() - neededWidth) / 2, 0, -(rect.width() - neededWidth) / 2, 0);
    else if (align & Qt::AlignRight)
        rect.setLeft(rect.right() + 1 - neededWidth);
    else
        rect.setWidth(neededWidth);
    if (parentWidget())
        rect = rect.intersected(parentWidget()->rect());
    setGeometry(rect);
}

void ClHyperLink::enterEvent(QEnterEvent* event)
{
    m_over = true;
    update();
    QLabel::enterEvent(event);
}

void ClHyperLink::leaveEvent(QEvent* event)
{
    m_over = false;
    update();
    QLabel::leaveEvent(event);
}

void ClHyperLink::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        OnClicked();
    else
        QLabel::mouseReleaseEvent(event);
}

void ClHyperLink::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        OnClicked();
        break;
    default:
        QLabel::keyPressEvent(event);
    }
}

void ClHyperLink::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFont drawFont = m_over ? UnderlineFont() : font();
    painter.setFont(drawFont);
    painter.setPen(CtlColor());
    const QRect area = contentsRect();
    const QString shown = QFontMetrics(drawFont).elidedText(text(), Qt::ElideRight, area.width());
    painter.drawText(area, static_cast<int>(alignment()) | Qt::TextSingleLine, shown);
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
