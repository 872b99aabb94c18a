#include "ui/ribbon/RibbonBar.h"

#include "ui/ribbon/RibbonButton.h"
#include "ui/ribbon/RibbonCategory.h"
#include "ui/ribbon/RibbonPanel.h"
#include "ui/ribbon/RibbonToolTip.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

constexpr int kApplicationIcon = 24;

// Moves its button's menu, as the menu appears, so that the menu's right edge
// lies under the button's; the menu stays on the screen.
class ClRightAlignedMenu : public QObject {
public:
    explicit ClRightAlignedMenu(QToolButton* button) : QObject(button), m_button(button) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::Show)
            return false;
        const int right = m_button->mapToGlobal(QPoint(m_button->width(), 0)).x();
        int left = right - menu->width();
        if (const QScreen* screen = m_button->screen())
            left = std::max(left, screen->availableGeometry().left());
        menu->move(left, menu->y());
        return false;
    }

private:
    QToolButton* m_button;
};

// Tells `widget` and those of its children that count as under the pointer,
// but do not hold `pointer` (global; none: outside the window), that the
// pointer left them: the innermost first, as Qt itself does.
void LeaveWhereThePointerIsNot(QWidget& widget, const std::optional<QPoint>& pointer)
{
    if (!widget.testAttribute(Qt::WA_UnderMouse))
        return;
    for (QObject* child : widget.children()) {
        auto* childWidget = qobject_cast<QWidget*>(child);
        if (childWidget && !childWidget->isWindow())
            LeaveWhereThePointerIsNot(*childWidget, pointer);
    }
    if (pointer && widget.isVisible() && widget.rect().contains(widget.mapFromGlobal(*pointer)))
        return;
    widget.setAttribute(Qt::WA_UnderMouse, false);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&widget, &leave);
    if (widget.testAttribute(Qt::WA_Hover)) {
        const QPointF nowhere(-1, -1);
        QHoverEvent hoverLeave(QEvent::HoverLeave, nowhere, nowhere, nowhere);
        QCoreApplication::sendEvent(&widget, &hoverLeave);
    }
    widget.update();
}

} // namespace

ClRibbonBar::ClRibbonBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ribbonBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_tabRow = new QHBoxLayout;
    m_tabRow->setContentsMargins(2, 2, 4, 0);
    m_tabRow->setSpacing(4);
    m_quickAccess = new QHBoxLayout;
    m_quickAccess->setSpacing(0);
    m_tabRow->addLayout(m_quickAccess);
    m_tabs = new QTabBar(this);
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    m_tabRow->addWidget(m_tabs, 0, Qt::AlignBottom);
    m_tabRow->addStretch(1);
    column->addLayout(m_tabRow);

    m_pages = new QStackedWidget(this);
    column->addWidget(m_pages);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
}

QToolButton* ClRibbonBar::SetApplicationButton(const QIcon& image, const QString& name, QChar keyTip, QMenu* menu)
{
    m_applicationButton = new QToolButton(this);
    m_applicationButton->setObjectName(QStringLiteral("applicationButton"));
    m_applicationButton->setIcon(image);
    m_applicationButton->setIconSize(QSize(kApplicationIcon, kApplicationIcon));
    m_applicationButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_applicationButton->setToolTip(name);
    m_applicationButton->setAccessibleName(name);
    m_applicationButton->setMenu(menu);
    m_applicationButton->setPopupMode(QToolButton::InstantPopup);
    KeepLookAfterMenu(*m_applicationButton);
    ShowRibbonToolTips(*menu);
    // Without a caption the button has no mnemonic of its own.
    auto* keyTipShortcut = new QShortcut(QKeySequence(QStringLiteral("Alt+") + keyTip.toUpper()), this);
    connect(keyTipShortcut, &QShortcut::activated, m_applicationButton, &QToolButton::showMenu);
    m_tabRow->insertWidget(0, m_applicationButton);
    ApplyAccent();
    return m_applicationButton;
}

ClRibbonCategory* ClRibbonBar::AddCategory(const QString& name)
{
    auto* category = new ClRibbonCategory(name, m_pages);
    m_pages->addWidget(category);
    m_tabs->addTab(name);
    m_categories.push_back(category);
    return category;
}

void ClRibbonBar::SetQuickAccessActions(const std::vector<QAction*>& actions)
{
    // Ribbon buttons with only their icon: the tooltip tells what they do, as
    // the panels' buttons do.
    for (QAction* action : actions) {
        auto* button = new ClRibbonButton(action, action->iconText(), this);
        button->SetIconOnly();
        m_quickAccess->addWidget(button);
    }
}

void ClRibbonBar::AddToTabs(QWidget* widget)
{
    widget->setParent(this);
    auto* button = qobject_cast<QToolButton*>(widget);
    if (button && button->menu()) {
        KeepLookAfterMenu(*button);
        ShowRibbonToolTips(*button->menu());
    }
    m_tabRow->addWidget(widget, 0, Qt::AlignVCenter);
}

void ClRibbonBar::AlignMenuRight(QToolButton* button)
{
    if (button->menu())
        button->menu()->installEventFilter(new ClRightAlignedMenu(button));
}

void ClRibbonBar::FinishLayout()
{
    for (ClRibbonCategory* category : m_categories) {
        for (ClRibbonPanel* panel : category->Panels())
            panel->SetMode(ClRibbonPanel::Mode::Large);
        category->setFixedHeight(category->sizeHint().height());
        category->FitToWidth(category->width());
    }
}

void ClRibbonBar::ApplyAccent()
{
    if (!m_applicationButton)
        return;
    // The application button stands out in the look's accent colour.
    QPalette accent = palette();
    accent.setColor(QPalette::Button, palette().color(QPalette::Highlight));
    accent.setColor(QPalette::ButtonText, palette().color(QPalette::HighlightedText));
    m_applicationButton->setPalette(accent);
    m_applicationButton->setAutoFillBackground(true);
}

void ClRibbonBar::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ApplyAccent();
}

void ClRibbonBar::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    QWindow* shownIn = window()->windowHandle();
    if (!shownIn || shownIn == m_watchedWindow)
        return;
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    shownIn->installEventFilter(this);
    m_watchedWindow = shownIn;
}

bool ClRibbonBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_watchedWindow)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        m_pointer = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Enter:
        m_pointer = static_cast<QEnterEvent*>(event)->globalPosition().toPoint();
        break;
    case QEvent::Leave:
        m_pointer.reset();
        break;
    default:
        return false;
    }
    // Checked once Qt has handed the event on, so its own enter and leave
    // events come first and only what they missed is put right.
    if (!m_hoverCheckQueued) {
        m_hoverCheckQueued = true;
        QMetaObject::invokeMethod(this, &ClRibbonBar::DropStaleHover, Qt::QueuedConnection);
    }
    return false;
}

void ClRibbonBar::DropStaleHover()
{
    m_hoverCheckQueued = false;
    // While a menu is open the pointer is the menu's and its button keeps its
    // look; while a mouse button is held Qt tells the leaving at the release.
    if (!QApplication::activePopupWidget() && QGuiApplication::mouseButtons() == Qt::NoButton)
        LeaveWhereThePointerIsNot(*this, m_pointer);
}

void ClRibbonBar::paintEvent(QPaintEvent*)
{
    // The category area slightly lighter than the tab row, with a line under it.
    QPainter painter(this);
    const QColor window = palette().color(QPalette::Window);
    painter.fillRect(rect(), window);
    const QRect area = m_pages->geometry();
    QLinearGradient shade(area.topLeft(), area.bottomLeft());
    shade.setColorAt(0, window.lighter(112));
    shade.setColorAt(1, window);
    painter.fillRect(area, shade);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
}
