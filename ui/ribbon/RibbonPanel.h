#pragma once
// One panel of a ribbon category: a row of buttons over the panel's caption.
// A panel shows its buttons large (icon over a two-line label), small (icon
// beside the label, three to a column) or collapsed into one button that opens
// the panel's commands as a menu, as the ribbon's width allows.

#include <QIcon>
#include <QWidget>

#include <vector>

class ClRibbonButton;
class QAction;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;

class ClRibbonPanel : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Large, Small, Collapsed };

    ClRibbonPanel(const QString& caption, const QIcon& collapsedIcon, QWidget* parent = nullptr);

    // A button for the action; with a menu it only opens the menu.
    ClRibbonButton* AddButton(QAction* action, const QString& label, QMenu* menu = nullptr);

    void SetMode(Mode mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Relayout();
    void FillCollapsedMenu();
    void UpdateCollapsedToolTip();

    Mode m_mode = Mode::Large;
    std::vector<ClRibbonButton*> m_buttons;
    std::vector<QMenu*> m_buttonMenus;
    QGridLayout* m_grid = nullptr;
    QString m_caption;
    QLabel* m_captionLabel = nullptr;
    QToolButton* m_collapsed = nullptr;
    QMenu* m_collapsedMenu = nullptr;
    // The collapsed menu's submenus, one per button with a menu, made anew at
    // each opening; owned by the collapsed menu.
    std::vector<QMenu*> m_collapsedSubmenus;
};
