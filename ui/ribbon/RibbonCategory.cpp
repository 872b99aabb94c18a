#include "ui/ribbon/RibbonCategory.h"

#include "ui/ribbon/RibbonPanel.h"

#include <QHBoxLayout>
#include <QResizeEvent>

namespace {

constexpr int kPanelSpacing = 3;

} // namespace

ClRibbonCategory::ClRibbonCategory(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
{
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(kPanelSpacing, kPanelSpacing, kPanelSpacing, kPanelSpacing);
    m_row->setSpacing(kPanelSpacing);
    m_row->addStretch(1);
}

ClRibbonPanel* ClRibbonCategory::AddPanel(const QString& caption, const QIcon& collapsedIcon)
{
    auto* panel = new ClRibbonPanel(caption, collapsedIcon, this);
    m_row->insertWidget(m_row->count() - 1, panel);
    m_panels.push_back(panel);
    return panel;
}

int ClRibbonCategory::PanelsWidth() const
{
    const QMargins margins = m_row->contentsMargins();
    int width = margins.left() + margins.right();
    for (const ClRibbonPanel* panel : m_panels)
        width += panel->sizeHint().width() + kPanelSpacing;
    return width;
}

void ClRibbonCategory::FitToWidth(int width)
{
    if (m_fitting)
        return;
    m_fitting = true;
    for (ClRibbonPanel* panel : m_panels)
        panel->SetMode(ClRibbonPanel::Mode::Large);
    for (const auto mode : {ClRibbonPanel::Mode::Small, ClRibbonPanel::Mode::Collapsed}) {
        for (auto panel = m_panels.rbegin(); panel != m_panels.rend() && PanelsWidth() > width; ++panel) {
            const auto before = (*panel)->sizeHint().width();
            (*panel)->SetMode(mode);
            // A form that is not narrower is no gain: keep the larger one.
            if ((*panel)->sizeHint().width() >= before && mode == ClRibbonPanel::Mode::Small)
                (*panel)->SetMode(ClRibbonPanel::Mode::Large);
        }
    }
    m_fitting = false;
}

QSize ClRibbonCategory::minimumSizeHint() const
{
    // Collapsed panels are the least the category needs; the height stays that
    // of large buttons so the form below does not jump when panels shrink.
    return QSize(0, QWidget::minimumSizeHint().height());
}

void ClRibbonCategory::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitToWidth(event->size().width());
}
