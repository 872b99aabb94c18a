/*
 * Keeps the include, exclude and protect pages under one tab widget and routes calls to them. The
 * pages are built hidden in the constructor and become tabs only through CreatePages, which
 * FillLists calls first, so a refill always lands on tabs. The current-list helpers all go through
 * CurrentList, which yields a page only for the include and exclude tabs; on the protect tab they
 * do nothing or give 0, -1 or false. Page button commands and protect check changes climb the
 * parent chain to the view and are dropped when no view is found.
 */
#include "ui/form/LocationsTabCtrl.h"

#include "ui/form/KelvaronView.h"
#include "ui/form/LocationsPage.h"

#include <QListWidget>
#include <QTabBar>

CLocationsTabCtrl::CLocationsTabCtrl(QWidget* parent)
    : QTabWidget(parent),
      m_include(new ClLocationsIncludeTab(this)),
      m_exclude(new ClLocationsExcludeTab(this)),
      m_protect(new ClLocationsProtectTab(this))
{
    // The pages stay hidden and outside the tab widget until CreatePages adds them as tabs.
    m_include->hide();
    m_exclude->hide();
    m_protect->hide();
    // Only the include and exclude pages send folder commands; the protect page reports only
    // changes of its checks.
    for (ClLocationsPage* page : {static_cast<ClLocationsPage*>(m_include), static_cast<ClLocationsPage*>(m_exclude)})
        connect(page, &ClLocationsPage::CommandRequested, this, &CLocationsTabCtrl::SendCommand);
    connect(m_protect, &ClLocationsProtectTab::ProtectListChanged, this, &CLocationsTabCtrl::SendProtectListChanged);
    connect(this, &QTabWidget::currentChanged, this, &CLocationsTabCtrl::OnSelChange);
    // Set on the press, before the page change it causes; a click on the tab already shown leaves
    // it false, since no page change would follow to clear it.
    connect(this, &QTabWidget::tabBarClicked, this, [this](int index) { m_tabClicked = index != currentIndex(); });
}

void CLocationsTabCtrl::CreatePages()
{
    if (m_pagesCreated)
        return;
    m_pagesCreated = true;
    RepositionPages();
    // Any currentChanged(0) raised while the tabs are added meets m_currentPage still at 0 and
    // returns early in OnSelChange, so building the pages moves no focus.
    setCurrentIndex(IncludePage);
    m_currentPage = IncludePage;
}

void CLocationsTabCtrl::RepositionPages()
{
    addTab(m_include, "Include Folders In Scan");
    addTab(m_exclude, "Exclude Folders From Scan");
    addTab(m_protect, "Protect (System) Folders From Scan");
}

void CLocationsTabCtrl::OnSelChange(int index)
{
    // -1 comes when the widget has no tabs; a repeat of the recorded page is ignored.
    if (index < 0 || index == m_currentPage)
        return;
    m_currentPage = index;
    // A click on a tab hands the focus to the page's list; while the arrow keys
    // walk the tabs themselves the focus stays on the tabs.
    const auto* page = qobject_cast<ClLocationsPage*>(currentWidget());
    if (page && (m_tabClicked || !tabBar()->hasFocus()))
        page->List()->setFocus(Qt::TabFocusReason);
    m_tabClicked = false;
}

void CLocationsTabCtrl::FillLists(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                                  const std::vector<std::string>& checked, const std::vector<std::string>& all)
{
    CreatePages();
    m_include->RemoveAll();
    for (const std::string& folder : include)
        m_include->Append(folder);
    m_exclude->RemoveAll();
    for (const std::string& folder : exclude)
        m_exclude->Append(folder);
    m_protect->Fill(all, checked);
    // The include and exclude buttons are enabled again from the run state and the selection of
    // the refilled lists.
    m_include->UpdateLocationButtons();
    m_exclude->UpdateLocationButtons();
}

void CLocationsTabCtrl::CollectLists(std::vector<std::string>& include, std::vector<std::string>& exclude,
                                     std::vector<std::string>& protect) const
{
    include = m_include->GetItems();
    exclude = m_exclude->GetItems();
    protect = m_protect->GetChecked();
}

void CLocationsTabCtrl::SetScanning(int state)
{
    m_include->SetScanning(state);
    m_exclude->SetScanning(state);
    m_protect->SetScanning(state);
}

ClLocationsPage* CLocationsTabCtrl::CurrentList() const
{
    switch (currentIndex()) {
    case IncludePage:
        return m_include;
    case ExcludePage:
        return m_exclude;
    default:
        return nullptr;
    }
}

bool CLocationsTabCtrl::IsInCurrentList(const std::string& folder) const
{
    const ClLocationsPage* page = CurrentList();
    return page && page->Contains(folder);
}

void CLocationsTabCtrl::AddToCurrentList(const std::string& folder)
{
    if (ClLocationsPage* page = CurrentList())
        page->Append(folder);
}

std::vector<std::string> CLocationsTabCtrl::GetCurrentListItems() const
{
    const ClLocationsPage* page = CurrentList();
    return page ? page->GetItems() : std::vector<std::string>();
}

int CLocationsTabCtrl::GetCurrentListCount() const
{
    const ClLocationsPage* page = CurrentList();
    return page ? page->GetCount() : 0;
}

int CLocationsTabCtrl::GetCurrentListSel() const
{
    const ClLocationsPage* page = CurrentList();
    return page ? page->GetSel() : -1;
}

void CLocationsTabCtrl::DeleteFromCurrentList(int index)
{
    if (ClLocationsPage* page = CurrentList())
        page->Delete(index);
}

void CLocationsTabCtrl::SetCurrentListSel(int index)
{
    if (ClLocationsPage* page = CurrentList())
        page->SetSel(index);
}

bool CLocationsTabCtrl::ClearCurrentList()
{
    ClLocationsPage* page = CurrentList();
    if (page)
        page->RemoveAll();
    return page != nullptr;
}

bool CLocationsTabCtrl::MoveCurrentItemUp()
{
    ClLocationsPage* page = CurrentList();
    // -1 moves toward the top; false also when there is no current list.
    return page && page->MoveSelected(-1);
}

bool CLocationsTabCtrl::MoveCurrentItemDown()
{
    ClLocationsPage* page = CurrentList();
    return page && page->MoveSelected(+1);
}

ClKelvaronView* CLocationsTabCtrl::FindView() const
{
    // Starts at the parent, not at this widget, and returns the nearest ClKelvaronView ancestor.
    for (QWidget* widget = parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<ClKelvaronView*>(widget))
            return view;
    }
    return nullptr;
}

void CLocationsTabCtrl::SendCommand(unsigned id) const
{
    if (ClKelvaronView* view = FindView())
        view->OnCommand(id);
}

void CLocationsTabCtrl::SendProtectListChanged() const
{
    if (ClKelvaronView* view = FindView())
        view->OnProtectListChanged();
}
