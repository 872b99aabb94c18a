/*
 * The font is measured once, in the constructor, into an average character width and a line
 * height. Every conversion then scales by these through MulDiv. Place sizes a control from dialog
 * units but never narrower than its size hint.
 */
#include "ui/controls/DialogUnits.h"

#include <QFontMetrics>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace {

// Windows measures the average width over the 52 letters, rounded to nearest.
int AverageCharWidth(const QFontMetrics& metrics)
{
    const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // This rounds width/52 to the nearest whole number: 390 pixels gives 15, then 8.
    return (width / 26 + 1) / 2;
}

int MulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    // Halves round away from zero: 35/4 gives 9, and -35/4 gives -9.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

ClDialogUnits::ClDialogUnits(const QFont& font)
    : m_baseWidth(AverageCharWidth(QFontMetrics(font))), m_baseHeight(QFontMetrics(font).height())
{
}

int ClDialogUnits::X(int units) const
{
    return MulDiv(units, m_baseWidth, 4);
}

int ClDialogUnits::Y(int units) const
{
    return MulDiv(units, m_baseHeight, 8);
}

int ClDialogUnits::FormPixels(int pixels) const
{
    constexpr int kFormAverageCharWidth = 6;
    // With a 9-pixel average width, 100 form pixels become 150.
    return MulDiv(pixels, m_baseWidth, kFormAverageCharWidth);
}

QRect ClDialogUnits::Rect(int x, int y, int cx, int cy) const
{
    return QRect(X(x), Y(y), X(cx), Y(cy));
}

void ClDialogUnits::Place(QWidget* control, int x, int y, int cx, int cy) const
{
    QRect rect = Rect(x, y, cx, cy);
    rect.setWidth(std::max(rect.width(), control->sizeHint().width()));
    control->setGeometry(rect);
}
