#include "ui/controls/PlainMessageBox.h"

#include "app/ProductInfo.h"
#include "ui/controls/ScreenFit.h"

#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {

// A line that would wrap over more rows than this is cut in its middle.
constexpr int kRowsPerLine = 3;
// The room the box takes beside its text, in lines of its font: title bar,
// margins and the row of buttons.
constexpr int kFrameLines = 8;
// A box with a cut text has details, an area of a fixed height that opens
// below the box centred on the screen: the room for it is kept on both sides.
constexpr int kDetailsPixels = 120;
constexpr int kFewestRows = 4;
// The box lays its text out at least this wide: half the screen at most (500
// pixels on a large one), less the icon and the margins.
constexpr int kWidestSoftLimit = 500;
constexpr int kIconAndMargins = 100;

struct TextRoom {
    int width;
    int rows;
};

TextRoom RoomForText(const QFontMetrics& metrics, QSize available, int keptFree)
{
    const int width =
        std::max(metrics.averageCharWidth() * 20, std::min(available.width() / 2, kWidestSoftLimit) - kIconAndMargins);
    const int textHeight = available.height() - keptFree - kFrameLines * metrics.lineSpacing();
    return {width, std::max(kFewestRows, textHeight / metrics.lineSpacing())};
}

// Rows the line takes when wrapped at `width`; one more for what wrapping at
// word ends loses.
int RowsOf(const QString& line, const QFontMetrics& metrics, int width)
{
    const int advance = metrics.horizontalAdvance(line);
    return advance <= width ? 1 : (advance + width - 1) / width + 1;
}

bool FitsWhole(const QStringList& lines, const QFontMetrics& metrics, const TextRoom& room)
{
    int rows = 0;
    for (const QString& line : lines) {
        rows += RowsOf(line, metrics, room.width);
        if (rows > room.rows)
            return false;
    }
    return true;
}

// The widest a line may be and still take at most `rows` rows (see RowsOf).
int WidestForRows(int rows, int width)
{
    return rows <= 1 ? width : (rows - 1) * width;
}

// Over-long lines cut in their middle to the rows left for them, and the
// lines beyond the room left out for a last line that marks them. The text's
// first line is always shown, cut as short as need be: it says what happened.
QString CutToRoom(const QStringList& lines, const QFontMetrics& metrics, const TextRoom& room)
{
    QStringList shown;
    int rows = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Unless this is the last line, a row stays free for the mark.
        const int free = room.rows - rows - (i + 1 == lines.size() ? 0 : 1);
        if (free <= 0 && i > 0) {
            shown << QStringLiteral("\u2026");
            break;
        }
        const int widest = WidestForRows(std::clamp(free, 1, kRowsPerLine), room.width);
        QString line = lines[i];
        if (metrics.horizontalAdvance(line) > widest)
            line = metrics.elidedText(line, Qt::ElideMiddle, widest);
        rows += RowsOf(line, metrics, room.width);
        shown << line;
    }
    return shown.join(u'\n');
}

QSize AvailableSize(const QWidget& box)
{
    const QSize available = AvailableScreenSize(box);
    return available.isValid() ? available : QSize(800, 600);
}

} // namespace

QString FitMessageText(const QString& text, const QFontMetrics& metrics, QSize available)
{
    const QStringList lines = text.split(u'\n');
    if (FitsWhole(lines, metrics, RoomForText(metrics, available, 0)))
        return text;
    return CutToRoom(lines, metrics, RoomForText(metrics, available, 2 * kDetailsPixels));
}

QMessageBox::StandardButton ShowPlainMessage(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                             QMessageBox::StandardButtons buttons,
                                             QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, kProductName, text, buttons, parent);
    box.setTextFormat(Qt::PlainText);
    const QString shown = FitMessageText(text, box.fontMetrics(), AvailableSize(box));
    if (shown != text) {
        box.setText(shown);
        box.setDetailedText(text);
    }
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}
