#pragma once
// The main form: the folder pages, the size and mask filter fields, the list of
// duplicate files and the counters. It shows the document and edits its set-up.
//
// Its member functions live in four files: KelvaronView.cpp (the form, the
// counters, the locking while a scan runs), KelvaronViewResults.cpp (the
// duplicate list's menu and what it does), KelvaronViewFolders.cpp (the folder
// commands) and KelvaronViewFilters.cpp (the size and mask filter fields).
//
// The controls stand on a page of the form's design size inside a scroll area:
// a window larger than the form stretches the page and the positioner anchors
// the controls to its edges; a smaller one shows scroll bars over the page.

#include "app/DocumentView.h"
#include "app/FileFilterStore.h"
#include "engine/ScanStatistics.h"

#include <QScrollArea>

#include <memory>
#include <string>
#include <vector>

class ClAppSettings;
class ClCmdUI;
class ClControlPos;
class ClDesktopServices;
class ClFileInfo;
class ClKelvaronDoc;

class ClKelvaronView : public QScrollArea, public ClDocumentView {
    Q_OBJECT
public:
    // The form's controls (KelvaronViewForm.h), made in KelvaronView.cpp.
    struct Form;

    // The filter store is the one whose mask texts the form shows and whose
    // filter dialogs it opens.
    ClKelvaronView(ClKelvaronDoc& doc, ClAppSettings& settings, ClFileFilterStore& filters, QWidget* parent = nullptr);
    ~ClKelvaronView() override;

    // The document changed: refill the folder pages, the filter fields and the list.
    void OnUpdate(ClDocumentView* sender, long hint, void* hintObject) override;
    // Shows the counters of a copy of the scan's statistics.
    void OnScanStatistics(const ClScanStatistics& statistics);
    // The frame calls it when idle: shows a result list that has changed, then
    // locks what may not change while a scan runs.
    void OnIdleUpdateCmdUI();
    // The folder pages take the scan's state; the filter buttons and the size
    // switches are enabled only while no scan runs. The size fields keep what
    // EnableSizeControls gave them.
    void OnUpdateLocations();

    // The folder commands (Add, Multi-Add, Remove, Clear, Move Up, Move Down):
    // false when the id is not one of the view's own.
    bool OnCommand(unsigned id);
    bool OnUpdateCommand(ClCmdUI& cmdUI);

    // --- folder commands and pages ---
    void OnAddFolder();
    void OnAddMultipleFolders();
    void OnRemoveFolder();
    void OnClearFolders();
    void OnMoveFolderUp();
    void OnMoveFolderDown();
    void OnUpdateAddFolder(ClCmdUI& cmdUI);
    void OnUpdateRemoveFolder(ClCmdUI& cmdUI);
    void OnUpdateClearFolders(ClCmdUI& cmdUI);
    void OnUpdateMoveFolderUp(ClCmdUI& cmdUI);
    void OnUpdateMoveFolderDown(ClCmdUI& cmdUI);
    // Carries the pages' lists into the document, their one owner.
    void SyncFolderLists();
    void OnProtectListChanged();

    // --- size and mask filter fields ---
    void OnMinSizeCheck();
    void OnMaxSizeCheck();
    void OnMinSizeUnitChange();
    void OnMaxSizeUnitChange();
    void OnMinSizeChange();
    void OnMaxSizeChange();
    void OnSetIncludeFilter();
    void OnSetExcludeFilter();
    // The filter dialog on one list; true when the user confirmed (the set-up changed).
    bool EditFilters(ClFileFilterList& filters, const ClFileFilterList& defaults, const char* title);
    // Each size field and its unit box are editable exactly while their filter is on.
    void EnableSizeControls();
    // The unit boxes show the settings' units in their own spelling.
    void ShowStoredSizeUnits();

    // --- the duplicate list ---
    // Shows the rows' menu at `globalPos` and carries out the chosen command.
    void OnRClickList(const QPoint& globalPos);
    // Carries out one command of the rows' menu on the selected rows.
    void OnResultsCommand(unsigned id);

    const Form& GetForm() const { return *m_form; }
    // The page that carries the form's controls.
    QWidget* GetFormPage() const { return m_page; }
    ClDesktopServices& GetDesktop() const { return *m_desktop; }
    // The form's size in pixels for the current font: below it nothing moves.
    QSize GetDesignSize() const;

    QSize sizeHint() const override { return GetDesignSize(); }

protected:
    // The page's size changes and font changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateForm();
    void CreateFilterRows();
    void CreateCounters();
    void PlaceForm();
    // Places the form again for a new font, then anchors it to the current size.
    void RelayoutForm();
    void AnchorForm();
    void ConnectForm();
    void SetFilterPictures();
    // The size fields take digits only.
    void AcceptDigitsOnlyInSizes();
    void RefreshFilterFields();
    void ShowProperties(const std::vector<std::string>& paths);
    void OpenSelected(const std::vector<ClFileInfo*>& records);
    void RecycleSelected(const std::vector<ClFileInfo*>& records);

    ClKelvaronDoc& m_doc;
    ClAppSettings& m_settings;
    ClFileFilterStore& m_filters;
    QWidget* m_page;
    std::unique_ptr<Form> m_form;
    std::unique_ptr<ClControlPos> m_positioner;
    ClDesktopServices* m_desktop = nullptr;
};
