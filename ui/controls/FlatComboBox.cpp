#include "ui/controls/FlatComboBox.h"

#include "ui/controls/DarkColour.h"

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

bool ClFlatComboBox::OnDarkLook() const
{
    return IsDarkColour(QApplication::palette(this).color(QPalette::Base));
}

ClFlatComboBox::ClColours ClFlatComboBox::FieldColours() const
{
    const bool active = IsActive();
    if (!OnDarkLook())
        return active ? ClColours{m_activeText, m_activeBackground} : ClColours{m_normalText, m_normalBackground};
    const QPalette look = QApplication::palette(this);
    return {look.color(active ? QPalette::Text : QPalette::Link), look.color(QPalette::Base)};
}

ClFlatComboBox::ClColours ClFlatComboBox::ListColours() const
{
    if (!OnDarkLook())
        return {m_listText, m_listBackground};
    const QPalette look = QApplication::palette(this);
    return {look.color(QPalette::Text), look.color(QPalette::Base)};
}

// On a light look the field and the list take the control's own colours; a
// dark look gives them its own text and base colours (the field's text in the
// look's link colour while it rests), as the control's blue on white would
// glare there.
void ClFlatComboBox::ApplyColors()
{
    // Setting a palette reports a palette change, which would come back here.
    m_applyingColours = true;
    CtlColor();
    OnCtlColor();
    m_applyingColours = false;
}

// The field in its present state's colours; the editable box's edit child
// takes them from the field's palette.
void ClFlatComboBox::CtlColor()
{
    // Only the enabled groups: a disabled box keeps the look's own colours.
    QPalette field = palette();
    const ClColours colours = FieldColours();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        for (const auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
            field.setColor(group, role, colours.text);
        field.setColor(group, QPalette::Base, colours.background);
    }
    setPalette(field);
}

// The drop-down list in the list colours.
void ClFlatComboBox::OnCtlColor()
{
    if (view() == nullptr)
        return;
    const ClColours listColours = ListColours();
    QPalette list = view()->palette();
    list.setColor(QPalette::Text, listColours.text);
    list.setColor(QPalette::Base, listColours.background);
    list.setColor(QPalette::Window, listColours.background);
    view()->setPalette(list);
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
        const ClColours colours = FieldColours();
        for (const auto role : {QPalette::Button, QPalette::Base, QPalette::Window})
            option.palette.setColor(role, colours.background);
        for (const auto role : {QPalette::ButtonText, QPalette::Text, QPalette::WindowText})
            option.palette.setColor(role, colours.text);
    }
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}

// A one-pixel frame in the shadow colour around the field's background, the
// current text, and a flat arrow button on the right.
void ClFlatComboBox::PaintFlat(QPainter& painter) const
{
    const QRect outer = rect();
    const ClColours colours = FieldColours();
    painter.fillRect(outer, isEnabled() ? colours.background : palette().color(QPalette::Disabled, QPalette::Base));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(outer.adjusted(0, 0, -1, -1));

    const QRect inner = outer.adjusted(2, 2, -2, -2);
    QRect button = inner;
    button.setLeft(inner.right() - 15);
    if (m_drawButton) {
        PaintButton(painter, button);
    }
    const QRect textArea = inner.adjusted(1, 0, -(m_drawButton ? button.width() + 2 : 0), 0);
    painter.setPen(isEnabled() ? colours.text : palette().color(QPalette::Disabled, QPalette::Text));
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
    // A new look brings its own colours.
    const bool newLook = event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange;
    if (newLook && !m_applyingColours)
        ApplyColors();
}
