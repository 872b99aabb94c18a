#pragma once
// A ribbon button that shows a command's action: it triggers the action and
// follows its enable state, icon, tooltip and status prompt, while the ribbon
// chooses its own label (with its key tip) and size.

#include <QToolButton>

class QAction;

class ClRibbonButton : public QToolButton {
    Q_OBJECT
public:
    // `label` may carry a key tip ("&") and a line break for the large form.
    ClRibbonButton(QAction* action, const QString& label, QWidget* parent = nullptr);

    QAction* CommandAction() const { return m_action; }
    // The label as given, shown on one line or broken in two for the large form.
    QString Label() const { return m_label; }
    void SetLarge(bool large);
    // Only the small icon, as on the ribbon's tab row.
    void SetIconOnly();

private:
    void SyncFromAction();

    QAction* m_action;
    QString m_label;
};

// The label broken at the blank nearest its middle, for a large button's two
// lines; a label without a blank gets an empty second line.
QString BreakLabel(const QString& label);

// A button whose menu, once closed, leaves no stale look behind: the pointer
// that chose an item (or the dialog the item opened) left the button without
// the button being told, so it would look hovered until the pointer passed
// over it again. Call once the button has its menu.
void KeepLookAfterMenu(QToolButton& button);
