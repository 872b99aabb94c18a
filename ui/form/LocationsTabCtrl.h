#pragma once
// The three folder pages of the main form: include, exclude and protect. The
// current list is the include page's list while that page is shown and the
// exclude page's while it is shown; the protect page has none.
//
// A page button's command and a change of the protect checks go to the view
// the tab control sits in (found through its parents); nothing is sent when
// there is none.

#include <QTabWidget>

#include <string>
#include <vector>

class ClKelvaronView;
class ClLocationsExcludeTab;
class ClLocationsIncludeTab;
class ClLocationsPage;
class ClLocationsProtectTab;

class CLocationsTabCtrl : public QTabWidget {
    Q_OBJECT
public:
    enum Page { IncludePage = 0, ExcludePage = 1, ProtectPage = 2 };

    explicit CLocationsTabCtrl(QWidget* parent = nullptr);

    // Places the three pages under their tabs and shows the include page; only
    // the first call does anything.
    void CreatePages();
    // Refills the three lists: the include and exclude folders, and the protect
    // page's check list of all protected folders with the checked ones ticked
    // (a checked folder missing from `all` is shown as a checked row too).
    // Marks nothing as changed.
    void FillLists(const std::vector<std::string>& include, const std::vector<std::string>& exclude,
                   const std::vector<std::string>& checked, const std::vector<std::string>& all);
    // The include and exclude folders in order, and the checked protected ones.
    void CollectLists(std::vector<std::string>& include, std::vector<std::string>& exclude,
                      std::vector<std::string>& protect) const;
    // Locks or unlocks the pages by the engine's run state (0 idle).
    void SetScanning(int state);

    // The page shown: 0 include, 1 exclude, 2 protect.
    int GetCurrentPage() const { return m_currentPage; }
    // --- the current list; without one these do nothing, give 0, -1 or false ---
    // True when an item equals the folder byte for byte.
    bool IsInCurrentList(const std::string& folder) const;
    void AddToCurrentList(const std::string& folder);
    std::vector<std::string> GetCurrentListItems() const;
    int GetCurrentListCount() const;
    int GetCurrentListSel() const;
    void DeleteFromCurrentList(int index);
    void SetCurrentListSel(int index);
    // Removes every item; false without a current list.
    bool ClearCurrentList();
    bool MoveCurrentItemUp();
    bool MoveCurrentItemDown();

    ClLocationsIncludeTab* IncludeTab() const { return m_include; }
    ClLocationsExcludeTab* ExcludeTab() const { return m_exclude; }
    ClLocationsProtectTab* ProtectTab() const { return m_protect; }

private:
    // Puts the three pages, with their labels, into the display area under the
    // tabs. From then on the tab widget's own layout places them: the page
    // shown fills the area at every size, and a page switched to is fitted to
    // it as it is shown. Run once, by CreatePages.
    void RepositionPages();
    ClLocationsPage* CurrentList() const;
    ClKelvaronView* FindView() const;
    void OnSelChange(int index);
    void SendCommand(unsigned id) const;
    void SendProtectListChanged() const;

    ClLocationsIncludeTab* m_include;
    ClLocationsExcludeTab* m_exclude;
    ClLocationsProtectTab* m_protect;
    int m_currentPage = 0;
    bool m_pagesCreated = false;
    // The next page change comes from a click on a tab, not from the keys.
    bool m_tabClicked = false;
};
