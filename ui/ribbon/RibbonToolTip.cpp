#include "ui/ribbon/RibbonToolTip.h"

#include <QAction>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QMenu>
#include <QStringList>
#include <QToolTip>

namespace {

// The widest a description's line is, in average characters of the tooltip's
// font: a short sentence fits on one line, a long one becomes a block.
constexpr int kLineCharacters = 60;

// The words of `text` in lines no wider than `width` by `metrics`; a word
// wider than that stands on its own line.
QStringList BreakIntoLines(const QString& text, const QFontMetrics& metrics, int width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

// Shows the tooltip of the item under the pointer.
class ClMenuToolTips : public QObject {
public:
    explicit ClMenuToolTips(QMenu& menu) : QObject(&menu), m_menu(menu) { menu.installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_menu || event->type() != QEvent::ToolTip)
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        QAction* action = m_menu.actionAt(help->pos());
        if (!action || action->isSeparator() || action->statusTip().isEmpty()) {
            QToolTip::hideText();
            return true;
        }
        QToolTip::showText(help->globalPos(), RibbonToolTip(action->toolTip(), action->statusTip()), &m_menu,
                           m_menu.actionGeometry(action));
        return true;
    }

private:
    QMenu& m_menu;
};

} // namespace

QString RibbonToolTip(const QString& title, const QString& description)
{
    // Markup only to lay out plain text: every text escaped and kept as it is
    // (white-space "pre"), so Qt neither reads it nor wraps it again. The title
    // in bold, the description a little below it, a margin all round.
    const QString block = QStringLiteral("<p style=\"white-space:pre; margin:%1px 4px 3px 4px\">%2</p>");
    QString shown = block.arg(3).arg(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
    if (description.isEmpty() || description == title)
        return shown;
    const QFontMetrics metrics(QToolTip::font());
    QStringList lines = BreakIntoLines(description, metrics, metrics.averageCharWidth() * kLineCharacters);
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return shown + block.arg(2).arg(lines.join(QStringLiteral("<br>")));
}

void ShowRibbonToolTips(QMenu& menu)
{
    new ClMenuToolTips(menu); // owned by the menu
}
