/*
 * Provides the large items of the application menu and the helpers that keep a menu entry in step
 * with a command. ClRibbonMenuItem is the action placed in a menu: it copies its command's look
 * onto itself, creates one ClMenuItemWidget per menu that shows it, and refreshes each of them
 * whenever the command changes. Choosing the widget with the mouse closes the menus and triggers
 * the item, which passes the trigger on to the command. Headings are disabled widget actions drawn
 * by ClMenuHeading, and CommandSubmenuEntry ties a submenu's entry to a command in both
 * directions.
 */
#include "ui/ribbon/RibbonMenuItem.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kItemIcon = 32;
// The description wraps at this width, so long texts do not widen the menu.
constexpr int kDescriptionWidth = 260;

QString WithoutKeyTip(QString label)
{
    // Doubled ampersands are parked on a placeholder character, single key-tip markers are
    // dropped, then the placeholder becomes one literal ampersand: "Save && &Close" becomes "Save
    // & Close".
    return label.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
}

// The widget of one large item: icon at the left, label over description.
class ClMenuItemWidget : public QWidget {
public:
    ClMenuItemWidget(ClRibbonMenuItem& item, QWidget* parent) : QWidget(parent), m_item(item)
    {
        setMouseTracking(true);
        // Without hover attributes the widget would get no HoverEnter or HoverLeave events, and
        // the event override below would never repaint the highlight.
        setAttribute(Qt::WA_Hover);
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(6, 4, 12, 4);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(0);
        m_icon = new QLabel(this);
        m_label = new QLabel(this);
        m_description = new QLabel(this);
        for (QLabel* text : {m_label, m_description})
            text->setTextFormat(Qt::PlainText);
        QFont bold = m_label->font();
        bold.setBold(true);
        m_label->setFont(bold);
        m_description->setWordWrap(true);
        m_description->setFixedWidth(kDescriptionWidth);
        // The icon spans both rows and sits at the top, so a description that wraps to several
        // lines grows downward beside it.
        grid->addWidget(m_icon, 0, 0, 2, 1, Qt::AlignTop);
        grid->addWidget(m_label, 0, 1);
        grid->addWidget(m_description, 1, 1);
        Sync();
    }

    void Sync()
    {
        const QAction* command = m_item.CommandAction();
        // The pixmap is drawn at the widget's device pixel ratio and in the disabled mode when the
        // command is off, so the icon greys out along with the texts.
        m_icon->setPixmap(command->icon().pixmap(QSize(kItemIcon, kItemIcon), devicePixelRatioF(),
                                                 command->isEnabled() ? QIcon::Normal : QIcon::Disabled));
        m_label->setText(WithoutKeyTip(command->text()));
        m_description->setText(command->statusTip());
        setEnabled(command->isEnabled());
        setStatusTip(command->statusTip());
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // A disabled item, or one the pointer is not over, draws nothing of its own, so only the
        // labels show.
        if (!isEnabled() || !underMouse())
            return;
        QPainter painter(this);
        QColor hover = palette().color(QPalette::Highlight);
        hover.setAlpha(90);
        painter.fillRect(rect(), hover);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A release outside the widget is ignored, so pressing on the item and dragging off it
        // chooses nothing.
        if (event->button() != Qt::LeftButton || !isEnabled() || !rect().contains(event->position().toPoint()))
            return;
        // The menus close first, as they do for any chosen item.
        for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
            // Every enclosing menu is hidden, not just the nearest one, so a nested submenu closes
            // along with the menu that opened it.
            if (auto* menu = qobject_cast<QMenu*>(w))
                menu->hide();
        }
        // This emits the item's triggered signal, which the constructor forwards to the command.
        m_item.trigger();
    }

    bool event(QEvent* event) override
    {
        // Hover changes alter what paintEvent draws, so they need a repaint.
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

private:
    ClRibbonMenuItem& m_item;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_description = nullptr;
};

class ClMenuHeading : public QLabel {
public:
    ClMenuHeading(const QString& text, QWidget* parent) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
        QFont bold = font();
        bold.setBold(true);
        setFont(bold);
        setContentsMargins(8, 4, 8, 4);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Drawn in the normal text colour: the heading cannot be chosen, but
        // it is not unavailable either.
        QPainter painter(this);
        // Colours come from the Active group explicitly, so the heading does not take the greyed
        // look of its disabled action.
        painter.fillRect(rect(), palette().color(QPalette::Active, QPalette::Button));
        painter.setPen(palette().color(QPalette::Active, QPalette::Mid));
        painter.drawLine(rect().bottomLeft(), rect().bottomRight());
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
    }
};

} // namespace

ClRibbonMenuItem::ClRibbonMenuItem(QAction* command, QObject* parent) : QWidgetAction(parent), m_command(command)
{
    connect(m_command, &QAction::changed, this, &ClRibbonMenuItem::SyncFromCommand);
    // Chosen from the keyboard (its key tip, or Enter) or with the mouse.
    connect(this, &QAction::triggered, m_command, &QAction::trigger);
    // The first sync gives the item its look before any menu creates a widget for it.
    SyncFromCommand();
}

void ClRibbonMenuItem::SyncFromCommand()
{
    // The item's own text carries the key tip, so keyboard choice inside the menu works on the
    // item itself.
    CopyCommandLook(*m_command, *this);
    // createdWidgets holds only widgets made by createWidget, which are always ClMenuItemWidget,
    // so the cast matches.
    for (QWidget* widget : createdWidgets())
        static_cast<ClMenuItemWidget*>(widget)->Sync();
}

QWidget* ClRibbonMenuItem::createWidget(QWidget* parent)
{
    return new ClMenuItemWidget(*this, parent);
}

void CopyCommandLook(const QAction& command, QAction& shown)
{
    shown.setText(command.text());
    shown.setIcon(command.icon());
    shown.setStatusTip(command.statusTip());
    shown.setToolTip(command.toolTip());
    shown.setEnabled(command.isEnabled());
}

QWidgetAction* CreateMenuHeading(const QString& text, QObject* parent)
{
    auto* heading = new QWidgetAction(parent);
    heading->setText(text);
    // The heading widget has no parent; QWidgetAction takes it over as its default widget.
    heading->setDefaultWidget(new ClMenuHeading(text, nullptr));
    // A heading is read, not chosen.
    heading->setEnabled(false);
    return heading;
}

QAction* CommandSubmenuEntry(QAction& command, QMenu& submenu)
{
    QAction* entry = submenu.menuAction();
    // Each connection has one of the two as its sender and the other as its
    // context: it goes when either does, so both hold the command by reference.
    QObject::connect(&command, &QAction::changed, entry, [&command, entry] { CopyCommandLook(command, *entry); });
    // This undoes any enable change that differs from the command's. For example, with the command
    // disabled, the menu enabling its entry emits true, so the entry is set back to false; that
    // emits false, which matches the command and stops.
    QObject::connect(entry, &QAction::enabledChanged, &command, [&command, entry](bool enabled) {
        if (enabled != command.isEnabled())
            entry->setEnabled(command.isEnabled());
    });
    // The entry takes the command's look at once instead of waiting for the command's next change.
    CopyCommandLook(command, *entry);
    return entry;
}
