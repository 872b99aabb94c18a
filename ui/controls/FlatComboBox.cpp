#include "ui/controls/FlatComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QStyleOption>

ClFlatComboBox::ClFlatComboBox(QWidget* parent) : QComboBox(parent)
{
    ApplyColors();
}

bool ClFlatComboBox::IsActive() const
{
    return hasFocus() || (m_mode == Mode::FlatUnlessFocusedOrHovered && m_hover) ||
        (view() != nullptr && view()->isVisible());
}

// Field and list colours are the control's own, whatever the look.
void ClFlatComboBox::ApplyColors()
{
    // Only the enabled groups: a disabled box keeps the look's own colours.
    QPalette field = palette();
    const QColor text = TextColor();
    const QColor background = IsActive() ? m_activeBackground : m_normalBackground;
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            field.setColor(group, role, text);
        field.setColor(group, QPalette::Base, background);
    }
    setPalette(field);

    if (view() != nullptr) {
        QPalette list = view()->palette();
        list.setColor(QPalette::Text, m_listText);
        list.setColor(QPalette::Base, m_listBackground);
        list.setColor(QPalette::Window, m_listBackground);
        view()->setPalette(list);
    }
}

void ClFlatComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (IsActive())
        PaintActive(painter);
    else
        PaintFlat(painter);
}

// The style's own combo box, with the active text colour on the active
// background: the look's button face may be dark, the text is not.
void ClFlatComboBox::PaintActive(QPainter& painter) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    if (isEnabled()) {
        for (const auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
            option.palette.setColor(role, m_activeBackground);
        for (const auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
            option.palette.setColor(role, m_activeText);
    }
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}

// A one-pixel frame in the shadow colour around the field's background, the
// current text, and a flat arrow button on the right.
void ClFlatComboBox::PaintFlat(QPainter& painter) const
{
    const QRect outer = rect();
    painter.fillRect(outer, isEnabled() ? m_normalBackground : palette().color(QPalette::Disabled, QPalette::Base));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));

    const QRect inner = outer.adjusted(2, 2, -2, -2);
    QRect button = inner;
    button.setLeft(inner.right() - 15);
    if (m_drawButton) {
        PaintButton(painter, button);
    }
    const QRect textArea = inner.adjusted(1, 0, -(m_drawButton ? button.width() + 2 : 0), 0);
    painter.setPen(isEnabled() ? m_normalText : palette().color(QPalette::Disabled, QPalette::Text));
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, textArea.width());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, text);
}

// Raised one pixel, the face colour inside, the style's down arrow in the middle.
void ClFlatComboBox::PaintButton(QPainter& painter, const QRect& area) const
{
    const QColor face = palette().color(QPalette::Button);
    painter.fillRect(area, face);
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(area.topRight(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.bottomRight());

    QStyleOption arrow;
    arrow.initFrom(this);
    arrow.rect = area.adjusted(3, 3, -3, -3);
    // The arrow in the look's own button text colour, whichever role the style draws it with.
    const QColor arrowColour = QApplication::palette(this).color(QPalette::ButtonText);
    for (const auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
        arrow.palette.setColor(role, arrowColour);
    style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
}

void ClFlatComboBox::focusInEvent(QFocusEvent* event)
{
    QComboBox::focusInEvent(event);
    ApplyColors();
    update();
}

void ClFlatComboBox::focusOutEvent(QFocusEvent* event)
{
    QComboBox::focusOutEvent(event);
    m_hover = false;
    ApplyColors();
    update();
}

void ClFlatComboBox::enterEvent(QEnterEvent* event)
{
    QComboBox::enterEvent(event);
    if (m_mode == Mode::FlatUnlessFocusedOrHovered && !m_hover) {
        m_hover = true;
        ApplyColors();
        update();
    }
}

void ClFlatComboBox::leaveEvent(QEvent* event)
{
    QComboBox::leaveEvent(event);
    if (m_hover) {
        m_hover = false;
        ApplyColors();
        update();
    }
}

void ClFlatComboBox::changeEvent(QEvent* event)
{
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::StyleChange) {
        ApplyColors();
    }
}
