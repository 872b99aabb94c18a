#pragma once
// One category of the ribbon: its panels side by side. When the ribbon is too
// narrow for every panel at full size, panels shrink from the right, first to
// small buttons, then to one collapsed button each; wider again, they grow back.

#include <QWidget>

#include <vector>

class ClRibbonPanel;
class QHBoxLayout;
class QIcon;

class ClRibbonCategory : public QWidget {
    Q_OBJECT
public:
    ClRibbonCategory(const QString& name, QWidget* parent = nullptr);

    QString Name() const { return m_name; }
    ClRibbonPanel* AddPanel(const QString& caption, const QIcon& collapsedIcon);
    const std::vector<ClRibbonPanel*>& Panels() const { return m_panels; }
    // Chooses every panel's form for the given width.
    void FitToWidth(int width);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int PanelsWidth() const;

    QString m_name;
    std::vector<ClRibbonPanel*> m_panels;
    QHBoxLayout* m_row = nullptr;
    bool m_fitting = false;
};
