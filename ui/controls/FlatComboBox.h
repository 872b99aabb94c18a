#pragma once
// A drop-down list drawn flat: a thin frame, blue text on white and a flat
// arrow button while it is not active; the style's own look in black on white
// while it has the focus (or, in hover mode, while the pointer is over it).
// On a dark look the white would stand out alone among the dark fields: the
// box then takes the look's field colour, with the look's light link blue
// for the blue and the look's text colour for the black.

#include <QColor>
#include <QComboBox>

class ClFlatComboBox : public QComboBox {
    Q_OBJECT
public:
    enum class Mode { FlatUnlessFocused = 1, FlatUnlessFocusedOrHovered = 2 };

    explicit ClFlatComboBox(QWidget* parent = nullptr);

    // Focused, hovered in hover mode, or showing its list.
    bool IsActive() const;
    QColor TextColor() const { return FieldColours().text; }
    QColor BackgroundColor() const { return FieldColours().background; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct ClColours {
        QColor text;
        QColor background;
    };
    bool OnDarkLook() const;
    // The field's colours in its present state, and the drop-down list's.
    ClColours FieldColours() const;
    ClColours ListColours() const;
    // Sets the field's colours and the drop-down list's.
    void ApplyColors();
    void CtlColor();
    void OnCtlColor();
    void PaintFlat(QPainter& painter) const;
    void PaintActive(QPainter& painter) const;
    void PaintButton(QPainter& painter, const QRect& area) const;

    const bool m_drawButton = true;
    const QColor m_activeText{0, 0, 0};
    const QColor m_normalText{0, 0, 255};
    const QColor m_normalBackground{255, 255, 255};
    const QColor m_activeBackground{255, 255, 255};
    const QColor m_listText{0, 0, 0};
    const QColor m_listBackground{255, 255, 255};
    const Mode m_mode = Mode::FlatUnlessFocused;
    bool m_hover = false;
    bool m_applyingColours = false;
};
