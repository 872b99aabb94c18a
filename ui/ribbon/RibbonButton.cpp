#include "ui/ribbon/RibbonButton.h"

#include <QAction>

#include <cstdlib>

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

} // namespace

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

void ClRibbonButton::SyncFromAction()
{
    setEnabled(m_action->isEnabled());
    setIcon(m_action->icon());
    // The title and, under it, what the command does, as a ribbon's tooltip shows them.
    setToolTip(m_action->statusTip().isEmpty() ? m_action->toolTip()
                                               : m_action->toolTip() + u'\n' + m_action->statusTip());
    setStatusTip(m_action->statusTip());
}
