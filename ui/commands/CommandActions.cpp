/*
 * Builds one QAction per command of GetCommands() and keeps them by id: a map serves lookup, and a
 * vector keeps table order. Every action's triggered signal becomes commandTriggered with its id,
 * so all placements reach callers through one signal. Look commands join the one exclusive group
 * as checkable items.
 */
#include "ui/commands/CommandActions.h"

#include "app/CommandIds.h"

#include <QAction>
#include <QActionGroup>
#include <QFile>
#include <QIcon>
#include <QString>

QIcon CommandIcon(const char* iconName)
{
    // No icon name gives a null icon.
    if (!iconName)
        return {};
    const QString name = QString::fromLatin1(iconName);
    const QString ownPicture = QStringLiteral(":/icons/%1.svg").arg(name);
    QIcon own(ownPicture);
    // Without the resource picture the fallback is null, so a name the theme also lacks gives no
    // icon.
    if (!QFile::exists(ownPicture))
        own = QIcon();
    return QIcon::fromTheme(name, own);
}

ClCommandActions::ClCommandActions(QObject* parent) : QObject(parent), m_lookGroup(new QActionGroup(this))
{
    m_lookGroup->setExclusive(true);
    for (const ClCommandInfo& command : GetCommands())
        AddAction(command);
    // These are set after the loop, as Action finds only ids already added.
    Action(ID_FILE_NEW)->setShortcut(QKeySequence::New);
    Action(ID_FILE_OPEN)->setShortcut(QKeySequence::Open);
    Action(ID_FILE_SAVE)->setShortcut(QKeySequence::Save);
}

void ClCommandActions::AddAction(const ClCommandInfo& command)
{
    const unsigned id = command.id;
    auto* action = new QAction(QString::fromUtf8(command.label), this);
    action->setIcon(CommandIcon(command.iconName));
    action->setStatusTip(QString::fromUtf8(command.prompt).trimmed());
    action->setToolTip(QString::fromUtf8(command.tooltip));
    if (IsLookCommand(id)) {
        action->setCheckable(true);
        m_lookGroup->addAction(action);
    }
    // A recent-file entry shows once the list has a file for it.
    action->setVisible(!IsRecentFileCommand(id));
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_actions.emplace(id, action);
    m_ids.push_back(id);
}

QAction* ClCommandActions::Action(unsigned id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}
