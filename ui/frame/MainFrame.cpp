/*
 * Builds the main window around the document: actions first, then the look, the ribbon, the view,
 * the status bar and the timers. Every command from an action enters OnCommand and is offered in
 * turn to the view, the document, the frame's own look commands and last the owner, stopping at
 * the first that takes it. UpdateCommandUI asks the same chain for each action's enable state
 * after every command, and the recent-file and look actions are labelled, shown and checked from
 * here. The frame registers itself and its view with the document and removes both when destroyed.
 */
#include "ui/frame/MainFrame.h"

#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "app/ProductInfo.h"
#include "ui/commands/CommandActions.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/SettingsDlg.h"
#include "ui/form/KelvaronView.h"
#include "ui/frame/ApplicationLook.h"
#include "ui/frame/FrameOwner.h"
#include "ui/frame/RibbonStatusBar.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonButton.h"
#include "ui/ribbon/RibbonCategory.h"
#include "ui/ribbon/RibbonMenuItem.h"
#include "ui/ribbon/RibbonPanel.h"
#include "ui/ribbon/RibbonToolTip.h"

#include <QAction>
#include <QActionGroup>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

namespace {

// How often enable states follow the document while nothing else happens, and
// the most the status line and counters are repainted per second (20).
constexpr int kIdleIntervalMs = 200;
constexpr int kRepaintIntervalMs = 50;
// Period of the auto-scan timer, which StartTimers configures but does not start.
constexpr int kAutoScanIntervalMs = 5000;
// The first window size, before OpeningSize fits it to the screen.
constexpr int kDefaultWidth = 1100;
constexpr int kDefaultHeight = 760;

QIcon PanelIcon()
{
    return QIcon(QStringLiteral(":/icons/ribbon-panel.svg"));
}

} // namespace

ClMainFrame::ClMainFrame(ClKelvaronDoc& doc, ClAppSettings& settings, ClUpdateChecker& updateChecker, QWidget* parent)
    : QMainWindow(parent),
      m_doc(doc),
      m_settings(settings),
      m_updateChecker(updateChecker),
      m_applicationLook(ReadApplicationLook(settings))
{
    setObjectName(QStringLiteral("mainFrame"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/kelvaron.svg")));
    // Actions come before everything else because the look, the ribbon menus and the command
    // states all fetch them from m_actions.
    CreateActions();
    // The look first, so every part is built in its colours.
    OnApplicationLook(static_cast<unsigned>(m_applicationLook));
    InitializeRibbon();
    CreateView();
    CreateStatusBar();
    StartTimers();
    setAcceptDrops(true);
    ResizeToFitScreen();
    // The document learns its window only after the view and timers exist; the first command
    // update and title follow once everything is in place.
    m_doc.SetMainWindow(this);
    UpdateCommandUI();
    UpdateWindowTitle();
}

void ClMainFrame::ResizeToFitScreen()
{
    // The usual first size, but never more than the screen holds: at a large
    // scale the form then scrolls inside the window instead of running off it.
    resize(OpeningSize(*this, QSize(kDefaultWidth, kDefaultHeight)));
}

ClMainFrame::~ClMainFrame()
{
    // Clears the document's pointers so it keeps none to this frame or its view after destruction.
    m_doc.SetMainWindow(nullptr);
    if (m_view)
        m_doc.RemoveView(m_view);
}

void ClMainFrame::UpdateWindowTitle()
{
    // The document's name, then the program's, as a single-document window shows them.
    const QString title = TextFromBytes(m_doc.GetTitle()) + QStringLiteral(" - ") + QString::fromLatin1(kProductName);
    // Compared first so an unchanged title is not set again.
    if (windowTitle() != title)
        setWindowTitle(title);
}

void ClMainFrame::CreateActions()
{
    m_actions = new ClCommandActions(this);
    // Every action trigger reaches OnCommand with its id.
    connect(m_actions, &ClCommandActions::commandTriggered, this, &ClMainFrame::OnCommand);
    // Shortcuts work wherever the focus is in the window.
    for (const unsigned id : m_actions->Ids())
        addAction(m_actions->Action(id));
}

void ClMainFrame::InitializeRibbon()
{
    m_ribbon = new ClRibbonBar(this);
    m_ribbon->SetApplicationButton(QIcon(QStringLiteral(":/icons/kelvaron.svg")), QStringLiteral("File"), u'f',
                                   CreateApplicationMenu());
    CreateHomeCategory();
    CreateTabRowButtons();
    m_ribbon->SetQuickAccessActions({m_actions->Action(ID_FILE_NEW), m_actions->Action(ID_FILE_OPEN),
                                     m_actions->Action(ID_FILE_SAVE), m_actions->Action(ID_FILE_PRINT_DIRECT)});
    // FinishLayout runs after the categories, tab-row buttons and quick-access actions have all
    // been added.
    m_ribbon->FinishLayout();
    setMenuWidget(m_ribbon);
}

QMenu* ClMainFrame::CreateApplicationMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("applicationMenu"));
    for (const unsigned id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS})
        menu->addAction(m_actions->Action(id));
    menu->addAction(CreatePrintMenu(menu));
    menu->addSeparator();
    menu->addAction(m_actions->Action(ID_FILE_CLOSE));
    menu->addSection(QStringLiteral("Recent Documents"));
    // Every recent-file slot gets an action here; SetRecentFiles hides those beyond the current
    // list.
    for (unsigned index = 0; index < ID_FILE_MRU_COUNT; ++index)
        menu->addAction(m_actions->Action(ID_FILE_MRU_FILE1 + index));
    menu->addSeparator();
    menu->addAction(m_actions->Action(ID_APP_EXIT));
    return menu;
}

QAction* ClMainFrame::CreatePrintMenu(QMenu* parent)
{
    auto* printMenu = new QMenu(parent);
    printMenu->setObjectName(QStringLiteral("printMenu"));
    printMenu->addAction(CreateMenuHeading(QStringLiteral("Preview and print the document"), printMenu));
    for (const unsigned id : {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP})
        printMenu->addAction(new ClRibbonMenuItem(m_actions->Action(id), printMenu));
    ShowRibbonToolTips(*printMenu);
    // The entry that opens the menu is the Print command itself: its label,
    // icon, prompt and enable state (the program prints nothing, so disabled).
    return CommandSubmenuEntry(*m_actions->Action(ID_FILE_PRINT), *printMenu);
}

void ClMainFrame::CreateHomeCategory()
{
    ClRibbonCategory* home = m_ribbon->AddCategory(QStringLiteral("&Home"));
    // Each panel shows its actions as buttons, in the order of the ids, captioned with each
    // action's own text.
    const auto addPanel = [&](const char* caption, std::initializer_list<unsigned> ids) {
        ClRibbonPanel* panel = home->AddPanel(QString::fromLatin1(caption), PanelIcon());
        for (const unsigned id : ids)
            panel->AddButton(m_actions->Action(id), m_actions->Action(id)->text());
        return panel;
    };
    addPanel("Folders", {ID_FOLDER_ADD, ID_FOLDER_MULTI_ADD, ID_FOLDER_REMOVE});
    addPanel("Scan", {ID_SCAN_START, ID_SCAN_STOP, ID_SCAN_PAUSE, ID_SCAN_RESUME, ID_SCAN_RESET});
    addPanel("Reports", {ID_REPORT_SUMMARY, ID_REPORT_DETAILED});

    ClRibbonPanel* cleanup = home->AddPanel(QStringLiteral("Cleanup"), PanelIcon());
    // The Cleanup panel's two buttons each carry a drop-down menu, one of the selection commands
    // and one of the deletion commands.
    auto* selectMenu = new QMenu(this);
    for (const unsigned id : {ID_SELECT_AUTO, ID_SELECT_INVERT, ID_SELECT_ALL, ID_SELECT_CLEAR})
        selectMenu->addAction(m_actions->Action(id));
    auto* deleteMenu = new QMenu(this);
    for (const unsigned id : {ID_DELETE_RECYCLE, ID_DELETE_MOVE, ID_DELETE_PERMANENTLY})
        deleteMenu->addAction(m_actions->Action(id));
    cleanup->AddButton(m_actions->Action(ID_SELECT_MENU), m_actions->Action(ID_SELECT_MENU)->text(), selectMenu);
    cleanup->AddButton(m_actions->Action(ID_DELETE_MENU), m_actions->Action(ID_DELETE_MENU)->text(), deleteMenu);

    addPanel("Export", {ID_EXPORT_LIST});
    addPanel("Options", {ID_SETTINGS});
    addPanel("Help", {ID_CHECK_FOR_UPDATE, ID_APP_ABOUT});
}

void ClMainFrame::CreateTabRowButtons()
{
    auto* styleMenu = new QMenu(this);
    for (const unsigned id : {ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_BLACK,
                              ID_VIEW_APPLOOK_OFF_2007_SILVER, ID_VIEW_APPLOOK_OFF_2007_AQUA})
        styleMenu->addAction(m_actions->Action(id));
    auto* style = new QToolButton;
    style->setObjectName(QStringLiteral("styleButton"));
    style->setText(QStringLiteral("St&yle"));
    const QString description = QStringLiteral("Choose one of the Office 2007 themes");
    style->setToolTip(RibbonToolTip(QStringLiteral("Modify Visual Style"), description));
    style->setStatusTip(description);
    style->setMenu(styleMenu);
    // InstantPopup opens the look menu on any press instead of triggering an action of its own.
    style->setPopupMode(QToolButton::InstantPopup);
    style->setAutoRaise(true);
    // Takes focus by Tab only, so clicking it leaves the focus where it was.
    style->setFocusPolicy(Qt::TabFocus);
    m_ribbon->AddToTabs(style);
    ClRibbonBar::AlignMenuRight(style);

    // The About command with no caption: its tooltip and prompt as on the Help panel.
    QAction* aboutAction = m_actions->Action(ID_APP_ABOUT);
    auto* about = new ClRibbonButton(aboutAction, QString());
    about->setObjectName(QStringLiteral("aboutButton"));
    about->SetIconOnly();
    // With no caption, the tooltip gives screen readers a name for the button.
    about->setAccessibleName(aboutAction->toolTip());
    about->setShortcut(QKeySequence(QStringLiteral("Alt+A")));
    m_ribbon->AddToTabs(about);
}

void ClMainFrame::CreateView()
{
    m_view = new ClKelvaronView(m_doc, m_settings, GetFileFilterStore(), this);
    setCentralWidget(m_view);
    // Registered with the document after it becomes the central widget, which the window owns.
    m_doc.AddView(m_view);
}

void ClMainFrame::CreateStatusBar()
{
    m_statusBar = new ClRibbonStatusBar(this);
    setStatusBar(m_statusBar);
}

void ClMainFrame::StartTimers()
{
    m_autoScanTimer.setObjectName(QStringLiteral("autoScanTimer"));
    m_autoScanTimer.setInterval(kAutoScanIntervalMs);
    connect(&m_autoScanTimer, &QTimer::timeout, this, &ClMainFrame::OnTimer);
    // Single shot, so each start gives one FlushRepaint 50 ms later.
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(kRepaintIntervalMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, &ClMainFrame::FlushRepaint);
    m_idleTimer.setInterval(kIdleIntervalMs);
    connect(&m_idleTimer, &QTimer::timeout, this, &ClMainFrame::OnIdle);
    // Only the idle timer runs from here; the auto-scan timer is just configured.
    m_idleTimer.start();
}

void ClMainFrame::SetOwner(ClFrameOwner* owner)
{
    m_owner = owner;
    // The owner joins the command chain, so the enable states are recomputed at once.
    UpdateCommandUI();
}

void ClMainFrame::SetRecentFiles(const std::vector<std::string>& paths)
{
    for (unsigned index = 0; index < ID_FILE_MRU_COUNT; ++index) {
        QAction* action = m_actions->Action(ID_FILE_MRU_FILE1 + index);
        const bool used = index < paths.size();
        // Slots past the list are hidden: with 2 paths, the first two slots show and the rest
        // disappear.
        action->setVisible(used);
        if (!used)
            continue;
        // The number is the entry's key tip; a name's own "&" is shown as it is.
        const QString path = TextFromBytes(paths[index]);
        QString name = QFileInfo(path).fileName();
        // For example a third path ending in A&B.cfg becomes "&3 A&&B.cfg": 3 is its key tip and
        // the ampersand shows once.
        action->setText(QStringLiteral("&%1 %2").arg(index + 1).arg(name.replace(u'&', QStringLiteral("&&"))));
        action->setStatusTip(path);
        action->setToolTip(path);
    }
    UpdateCommandUI();
}

// --- commands ---

void ClMainFrame::OnCommand(unsigned id)
{
    // The handlers are asked in order and each returns whether it took the id; the owner is tried
    // last, only when set, and its answer is ignored.
    if (!(m_view && m_view->OnCommand(id)) && !m_doc.OnCommand(id) && !OnFrameCommand(id) && m_owner)
        m_owner->OnCommand(id);
    // The states refresh and commandDone is emitted whether or not anyone handled the id.
    UpdateCommandUI();
    emit commandDone(id);
}

void ClMainFrame::UpdateCommandUI()
{
    for (const unsigned id : m_actions->Ids()) {
        ClCmdUI cmdUI(id);
        // The || stops at the first handler that rules the command, so the view takes precedence
        // over the document, which takes precedence over the frame and the owner.
        const bool ruled = (m_view && m_view->OnUpdateCommand(cmdUI)) || m_doc.OnUpdateCommand(cmdUI) ||
            OnFrameUpdateCommand(cmdUI) || (m_owner && m_owner->OnUpdateCommand(cmdUI));
        // A rule that leaves the state alone keeps the command available; a
        // command nobody rules is available where the document handles it
        // (Save and Save As); the print commands have neither.
        const bool enabled = cmdUI.WasEnableCalled() ? cmdUI.IsEnabled() : (ruled || m_doc.HasCommandHandler(id));
        // For example Save, with no rule but a document handler, is enabled; a print command with
        // neither is disabled.
        m_actions->Action(id)->setEnabled(enabled);
    }
}

bool ClMainFrame::OnFrameCommand(unsigned id)
{
    // Only look ids belong to the frame itself; everything else falls through to the owner.
    if (!IsLookCommand(id))
        return false;
    OnApplicationLook(id);
    return true;
}

bool ClMainFrame::OnFrameUpdateCommand(ClCmdUI& cmdUI) const
{
    if (!IsLookCommand(cmdUI.GetId()))
        return false;
    OnUpdateApplicationLook(cmdUI);
    return true;
}

void ClMainFrame::OnApplicationLook(unsigned id)
{
    // The wait cursor covers the time the style and palette are replaced.
    ClWaitCursor wait(*this);
    // The id is kept even when it has no look of its own; ApplyApplicationLook then uses the
    // default look's colours.
    m_applicationLook = static_cast<int>(id);
    ApplyApplicationLook(m_applicationLook);
    // An id without a look of its own marks no item.
    QAction* chosen = IsLookCommand(id) ? m_actions->Action(id) : nullptr;
    if (chosen)
        chosen->setChecked(true);
    else if (QAction* marked = m_actions->LookGroup()->checkedAction())
        marked->setChecked(false);
    update();
    // At startup the id equals the stored one, so nothing is written; a failed save is reported to
    // the user.
    if (!WriteApplicationLook(m_settings, m_applicationLook))
        TellSettingsSaveFailure(m_settings, this);
}

void ClMainFrame::OnUpdateApplicationLook(ClCmdUI& cmdUI) const
{
    cmdUI.Enable(true);
    // Only the item of the current look is checked.
    m_actions->Action(cmdUI.GetId())->setChecked(static_cast<int>(cmdUI.GetId()) == m_applicationLook);
}
