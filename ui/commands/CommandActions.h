#pragma once
// One QAction for every command of the program's command table (app/CommandIds.h).
// The ribbon, the menus and the context menus all place these same actions, so a
// command has one enable state, one label, one icon and one prompt wherever it shows.

#include <QObject>

#include <map>
#include <vector>

struct ClCommandInfo;
class QAction;
class QActionGroup;
class QIcon;
class QString;

class ClCommandActions : public QObject {
    Q_OBJECT
public:
    explicit ClCommandActions(QObject* parent = nullptr);

    // The action of a command id; null for an id without one.
    QAction* Action(unsigned id) const;
    // Every id with an action, in the order the program lists its commands.
    const std::vector<unsigned>& Ids() const { return m_ids; }
    // The looks are radio items of one exclusive group.
    QActionGroup* LookGroup() const { return m_lookGroup; }

signals:
    // The user chose the command (through any placement of its action).
    void commandTriggered(unsigned id);

private:
    void AddAction(const ClCommandInfo& command);

    std::map<unsigned, QAction*> m_actions;
    std::vector<unsigned> m_ids;
    QActionGroup* m_lookGroup = nullptr;
};

// The icon of a command: the desktop theme's icon of that name where the theme
// has one, else the program's own picture. Null for an unknown name.
QIcon CommandIcon(const char* iconName);

