#pragma once
// The ribbon: a tab row (application button, quick access buttons, the category
// tabs and, at the right, widgets such as a style menu and an About button) over
// the panels of the current category.

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class ClRibbonCategory;
class QAction;
class QHBoxLayout;
class QIcon;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWindow;

class ClRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit ClRibbonBar(QWidget* parent = nullptr);

    // The image button at the left of the tab row that opens the main menu;
    // it has no caption, `name` is its tooltip and `keyTip` opens it with Alt.
    QToolButton* SetApplicationButton(const QIcon& image, const QString& name, QChar keyTip, QMenu* menu);
    ClRibbonCategory* AddCategory(const QString& name);
    // Small icon-only buttons beside the application button, in the given order.
    void SetQuickAccessActions(const std::vector<QAction*>& actions);
    // Places a widget at the right end of the tab row.
    void AddToTabs(QWidget* widget);
    // A menu button on the tab row whose menu drops with its right edge under
    // the button's right edge, so it stays inside the window.
    static void AlignMenuRight(QToolButton* button);
    // Every category's height follows its tallest form.
    void FinishLayout();

    QToolButton* ApplicationButton() const { return m_applicationButton; }
    const std::vector<ClRibbonCategory*>& Categories() const { return m_categories; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Watches the pointer in the ribbon's window, see DropStaleHover.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyAccent();
    // Qt can lose the leave event of the ribbon button under the pointer when
    // a dialog closes over it: the window system reports the leave of the menu
    // that opened the dialog after the button's enter, and Qt then forgets the
    // button. Once the pointer has moved, every ribbon widget that still counts
    // as under it, but is not, is told that the pointer left, so no hover look
    // or status prompt stays behind.
    void DropStaleHover();

    QPointer<QWindow> m_watchedWindow;
    std::optional<QPoint> m_pointer; // global; none once the pointer left the window
    bool m_hoverCheckQueued = false;

    QHBoxLayout* m_tabRow = nullptr;
    QHBoxLayout* m_quickAccess = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_applicationButton = nullptr;
    std::vector<ClRibbonCategory*> m_categories;
};
