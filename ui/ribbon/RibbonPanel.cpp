/*
 * Lays out one panel's buttons in one of three forms and rebuilds its grid whenever buttons are
 * added or the form changes. Buttons and their optional menus are kept in two parallel vectors, so
 * index i refers to the same command in both. In collapsed form a single button stands in for all
 * of them. Its menu is rebuilt each time it opens: plain commands are added as they are, and
 * commands with a menu get a fresh submenu holding that menu's actions.
 */
#include "ui/ribbon/RibbonPanel.h"

#include "ui/ribbon/RibbonButton.h"
#include "ui/ribbon/RibbonMenuItem.h"
#include "ui/ribbon/RibbonToolTip.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kSmallRows = 3;
constexpr int kCollapsedIcon = 32;

} // namespace

ClRibbonPanel::ClRibbonPanel(const QString& caption, const QIcon& collapsedIcon, QWidget* parent)
    : QWidget(parent)
{
    QString plainCaption = caption;
    // Every ampersand is removed, so the caption shows without a key-tip marker both on the label
    // and on the collapsed button.
    plainCaption.remove(u'&');
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(3, 2, 3, 1);
    outer->setSpacing(0);
    m_grid = new QGridLayout;
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(1);
    m_grid->setVerticalSpacing(0);
    outer->addLayout(m_grid, 1);

    m_collapsed = new QToolButton(this);
    // The empty second line matches the two-line labels BreakLabel gives large buttons, so the
    // collapsed icon sits at their height.
    m_collapsed->setText(plainCaption + u'\n');
    m_collapsed->setIcon(collapsedIcon);
    m_collapsed->setIconSize(QSize(kCollapsedIcon, kCollapsedIcon));
    m_collapsed->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_collapsed->setPopupMode(QToolButton::InstantPopup);
    m_collapsed->setAutoRaise(true);
    m_caption = plainCaption;
    UpdateCollapsedToolTip();
    m_collapsed->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_collapsedMenu = new QMenu(this);
    m_collapsed->setMenu(m_collapsedMenu);
    KeepLookAfterMenu(*m_collapsed);
    ShowRibbonToolTips(*m_collapsedMenu);
    // The menu starts empty and is filled only as it opens, so it always reflects the panel's
    // current buttons.
    connect(m_collapsedMenu, &QMenu::aboutToShow, this, &ClRibbonPanel::FillCollapsedMenu);
    m_collapsed->hide();

    m_captionLabel = new QLabel(plainCaption, this);
    m_captionLabel->setTextFormat(Qt::PlainText);
    m_captionLabel->setAlignment(Qt::AlignCenter);
    // The caption is drawn in the palette's placeholder colour, which sets it apart from the
    // button labels.
    m_captionLabel->setForegroundRole(QPalette::PlaceholderText);
    outer->addWidget(m_captionLabel);
}

ClRibbonButton* ClRibbonPanel::AddButton(QAction* action, const QString& label, QMenu* menu)
{
    auto* button = new ClRibbonButton(action, label, this);
    if (menu) {
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        KeepLookAfterMenu(*button);
        ShowRibbonToolTips(*menu);
    }
    m_buttons.push_back(button);
    // A null entry marks a button without a menu; FillCollapsedMenu relies on both vectors sharing
    // each index.
    m_buttonMenus.push_back(menu);
    UpdateCollapsedToolTip();
    Relayout();
    return button;
}

void ClRibbonPanel::UpdateCollapsedToolTip()
{
    // As every other ribbon button: the panel's name in bold over what it
    // holds, its commands by the labels they carry when the panel is open.
    QStringList labels;
    for (const ClRibbonButton* button : m_buttons)
        labels << button->Label().remove(u'&').simplified();
    m_collapsed->setToolTip(RibbonToolTip(m_caption, labels.join(QStringLiteral(", "))));
}

void ClRibbonPanel::SetMode(Mode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    Relayout();
}

void ClRibbonPanel::Relayout()
{
    // This deletes only the layout items; the buttons and the collapsed button stay children of
    // the panel and are placed again below.
    while (m_grid->count() > 0)
        delete m_grid->takeAt(0);
    const bool collapsed = m_mode == Mode::Collapsed;
    m_collapsed->setVisible(collapsed);
    // The collapsed button carries the panel's name itself.
    m_captionLabel->setVisible(!collapsed);
    if (collapsed)
        m_grid->addWidget(m_collapsed, 0, 0);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        ClRibbonButton* button = m_buttons[i];
        button->setVisible(!collapsed);
        if (collapsed)
            continue;
        button->SetLarge(m_mode == Mode::Large);
        const int index = static_cast<int>(i);
        if (m_mode == Mode::Large)
            m_grid->addWidget(button, 0, index);
        else
            m_grid->addWidget(button, index % kSmallRows, index / kSmallRows, Qt::AlignLeft | Qt::AlignVCenter);
    }
    // The panel's own layout keeps the size it measured for the former form
    // until told: without this the category would fit its panels by stale sizes.
    layout()->invalidate();
    updateGeometry();
}

void ClRibbonPanel::FillCollapsedMenu()
{
    m_collapsedMenu->clear();
    // The submenus of the last opening go: their entries belong to them.
    qDeleteAll(m_collapsedSubmenus);
    m_collapsedSubmenus.clear();
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        QAction* action = m_buttons[i]->CommandAction();
        if (QMenu* menu = m_buttonMenus[i]) {
            auto* sub = new QMenu(m_collapsedMenu);
            // The submenu shows the same QAction objects as the button's menu, so choosing an item
            // does what the button's menu would do.
            sub->addActions(menu->actions());
            ShowRibbonToolTips(*sub);
            m_collapsedSubmenus.push_back(sub);
            m_collapsedMenu->addAction(CommandSubmenuEntry(*action, *sub));
        } else {
            // A plain command is added as itself, so its text, icon and enable state need no
            // copying.
            m_collapsedMenu->addAction(action);
        }
    }
}

void ClRibbonPanel::paintEvent(QPaintEvent*)
{
    // A thin frame around the panel and a tinted band behind its caption.
    QPainter painter(this);
    // Shrinking by one pixel keeps the right and bottom edges of the one-pixel frame inside the
    // widget.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    const QColor line = palette().color(QPalette::Mid);
    QColor band = palette().color(QPalette::Button);
    band.setAlpha(160);
    // In collapsed form the caption label is hidden and the band is left out, since the collapsed
    // button shows the name.
    if (m_captionLabel->isVisible())
        painter.fillRect(
            QRect(frame.left(), m_captionLabel->geometry().top(), frame.width(), m_captionLabel->height() + 1), band);
    painter.setPen(line);
    painter.drawRoundedRect(frame, 3, 3);
}
