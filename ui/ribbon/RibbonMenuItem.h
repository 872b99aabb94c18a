#pragma once
// Large items of the application menu: a command shown with its icon, its
// label and, under the label, its description (the action's status tip), and a
// heading that names a group of such items. An item follows its command's
// action (label, icon, description, enable state) and triggers it when chosen.

#include <QWidgetAction>

class ClRibbonMenuItem : public QWidgetAction {
    Q_OBJECT
public:
    ClRibbonMenuItem(QAction* command, QObject* parent);

    QAction* CommandAction() const { return m_command; }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    void SyncFromCommand();

    QAction* m_command;
};

// A heading over a group of items in a menu: bold text on a tinted band, not
// selectable.
QWidgetAction* CreateMenuHeading(const QString& text, QObject* parent);

// Copies a command's label, icon, description, tooltip and enable state onto
// `shown`, which shows that command elsewhere.
void CopyCommandLook(const QAction& command, QAction& shown);

// The entry that opens `submenu` from its parent menu, shown as `command`:
// its label, texts and enable state are the command's, whatever else sets
// them. A menu enables its own entry with itself, and it is enabled again
// with the window it belongs to (after a file operation, say); the entry then
// goes back at once to the state the command's rule gave.
QAction* CommandSubmenuEntry(QAction& command, QMenu& submenu);
