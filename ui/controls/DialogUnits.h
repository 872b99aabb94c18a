#pragma once
// Dialog units turned into pixels the way Windows does it: a horizontal unit is
// a quarter of the font's average character width, a vertical unit an eighth
// of its height. A form laid out in these units keeps its proportions at any
// font and scale.

#include <QFont>
#include <QRect>

class QWidget;

class ClDialogUnits {
public:
    explicit ClDialogUnits(const QFont& font);

    int X(int units) const;
    int Y(int units) const;
    // The rectangle at (x, y) of size cx by cy, all in dialog units.
    QRect Rect(int x, int y, int cx, int cy) const;
    // A width the form gives in pixels of its own font (8-point "MS Shell Dlg",
    // six pixels to the average character), for this font.
    int FormPixels(int pixels) const;
    // Places the control at that rectangle, as wide as its text needs when that
    // is more (another font than the form was drawn for may run wider).
    void Place(QWidget* control, int x, int y, int cx, int cy) const;

private:
    int m_baseWidth;
    int m_baseHeight;
};
