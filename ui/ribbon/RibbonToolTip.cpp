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
    QStringList lines{title};
    if (!description.isEmpty() && description != title) {
        const QFontMetrics metrics(QToolTip::font());
        lines << BreakIntoLines(description, metrics, metrics.averageCharWidth() * kLineCharacters);
    }
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    // Markup only to say "plain text, these lines": escaped, and kept as they
    // are, so Qt neither reads the texts nor wraps the lines again.
    return QStringLiteral("<p style=\"white-space:pre\">") + lines.join(QStringLiteral("<br>")) +
        QStringLiteral("</p>");
}

void ShowRibbonToolTips(QMenu& menu)
{
    new ClMenuToolTips(menu); // owned by the menu
}
