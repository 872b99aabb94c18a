#include "ui/ribbon/RibbonButton.h"

#include "ui/ribbon/RibbonToolTip.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <cstdlib>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

// Watches a button and its menu. After the menu has closed, whatever its
// item started (a modal dialog, say) and the enter event Qt may send on the way
// back, the button looks hovered only if the pointer is really on it.
class ClMenuLookKeeper : public QObject {
public:
    explicit ClMenuLookKeeper(QToolButton& button) : QObject(&button), m_button(&button)
    {
        button.installEventFilter(this);
        button.menu()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool menuClosed = watched != m_button && event->type() == QEvent::Hide;
        if (menuClosed)
            m_afterMenu = true;
        if (menuClosed || (m_afterMenu && watched == m_button && event->type() == QEvent::Enter))
            QTimer::singleShot(0, this, &ClMenuLookKeeper::Refresh);
        else if (watched == m_button && event->type() == QEvent::MouseMove)
            m_afterMenu = false; // the pointer really moves on the button
        return false;
    }

private:
    void Refresh()
    {
        if (!m_button)
            return;
        QToolButton& button = *m_button;
        const bool blocked = QApplication::activeModalWidget() || QApplication::activePopupWidget();
        if (!blocked)
            m_afterMenu = false;
        const bool pointerOn =
            !blocked && button.isVisible() && button.rect().contains(button.mapFromGlobal(QCursor::pos()));
        if (!pointerOn)
            button.setAttribute(Qt::WA_UnderMouse, false);
        button.update();
    }

    QPointer<QToolButton> m_button;
    bool m_afterMenu = false;
};

} // namespace

void KeepLookAfterMenu(QToolButton& button)
{
    if (button.menu())
        new ClMenuLookKeeper(button); // owned by the button
}

QString BreakLabel(const QString& label)
{
    // A label of one word keeps an empty second line, so every large icon sits
    // at the same height.
    const qsizetype middle = label.size() / 2;
    qsizetype best = -1;
    for (qsizetype i = 0; i < label.size(); ++i) {
        if (label[i] == u' ' && (best < 0 || std::abs(i - middle) < std::abs(best - middle)))
            best = i;
    }
    if (best < 0)
        return label + u'\n';
    QString broken = label;
    broken[best] = u'\n';
    return broken;
}

ClRibbonButton::ClRibbonButton(QAction* action, const QString& label, QWidget* parent)
    : QToolButton(parent), m_action(action), m_label(label)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QToolButton::clicked, m_action, &QAction::trigger);
    connect(m_action, &QAction::changed, this, &ClRibbonButton::SyncFromAction);
    SyncFromAction();
    SetLarge(true);
}

void ClRibbonButton::SetLarge(bool large)
{
    setToolButtonStyle(large ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonTextBesideIcon);
    setIconSize(QSize(large ? kLargeIcon : kSmallIcon, large ? kLargeIcon : kSmallIcon));
    setText(large ? BreakLabel(m_label) : m_label);
    setSizePolicy(QSizePolicy::Preferred, large ? QSizePolicy::Expanding : QSizePolicy::Preferred);
}

void ClRibbonButton::SetIconOnly()
{
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(kSmallIcon, kSmallIcon));
    setText(m_label);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void ClRibbonButton::SyncFromAction()
{
    setEnabled(m_action->isEnabled());
    setIcon(m_action->icon());
    setToolTip(RibbonToolTip(m_action->toolTip(), m_action->statusTip()));
    setStatusTip(m_action->statusTip());
}
