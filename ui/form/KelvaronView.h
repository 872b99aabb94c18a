#pragma once
// The main form: the folder pages, the size and mask filter fields, the list of
// duplicate files and the counters. It shows the document and edits its set-up.
//
// Its member functions live in three files: KelvaronView.cpp (the form, the
// results list, the counters), KelvaronViewFolders.cpp (the folder commands)
// and KelvaronViewFilters.cpp (the size and mask filter fields).

#include "app/DocumentView.h"
#include "engine/ScanStatistics.h"

#include <QWidget>

#include <memory>

class ClAppSettings;
class ClCmdUI;
class ClKelvaronDoc;

class ClKelvaronView : public QWidget, public ClDocumentView {
    Q_OBJECT
public:
    ClKelvaronView(ClKelvaronDoc& doc, ClAppSettings& settings, QWidget* parent = nullptr);
    ~ClKelvaronView() override;

    // The document changed: refill the folder pages, the filter fields and the list.
    void OnUpdate(ClDocumentView* sender, long hint, void* hintObject) override;
    // Shows the counters of a copy of the scan's statistics.
    void OnScanStatistics(const ClScanStatistics& statistics);
    // Locks what may not change while a scan runs; the frame calls it when idle.
    void OnIdleUpdateCmdUI();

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
    // Carries the pages' lists into the document and the settings.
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
    void EnableSizeControls();

private:
    // The form's controls (KelvaronViewForm.h), made in KelvaronView.cpp.
    struct Form;

    ClKelvaronDoc& m_doc;
    ClAppSettings& m_settings;
    std::unique_ptr<Form> m_form;
};
