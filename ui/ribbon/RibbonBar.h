#pragma once
// The ribbon: a tab row (application button, quick access buttons, the category
// tabs and, at the right, widgets such as a style menu and an About button) over
// the panels of the current category.

#include <QWidget>

#include <vector>

class ClRibbonCategory;
class QAction;
class QHBoxLayout;
class QMenu;
class QStackedWidget;
class QTabBar;
class QToolButton;

class ClRibbonBar : public QWidget {
    Q_OBJECT
public:
    explicit ClRibbonBar(QWidget* parent = nullptr);

    // The button at the left of the tab row; `label` carries its key tip.
    QToolButton* SetApplicationButton(const QString& label, QMenu* menu);
    ClRibbonCategory* AddCategory(const QString& name);
    // Small icon-only buttons beside the application button, in the given order.
    void SetQuickAccessActions(const std::vector<QAction*>& actions);
    // Places a widget at the right end of the tab row.
    void AddToTabs(QWidget* widget);
    // Every category's height follows its tallest form.
    void FinishLayout();

    QToolButton* ApplicationButton() const { return m_applicationButton; }
    const std::vector<ClRibbonCategory*>& Categories() const { return m_categories; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void ApplyAccent();

    QHBoxLayout* m_tabRow = nullptr;
    QHBoxLayout* m_quickAccess = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QToolButton* m_applicationButton = nullptr;
    std::vector<ClRibbonCategory*> m_categories;
};
