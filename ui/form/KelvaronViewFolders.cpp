// The folder commands of the main form: Add, Multi-Add, Remove, Clear, Move Up
// and Move Down on the current folder page, and the protect page's checks.
// After every edit the pages' lists are written into the document, which owns
// them (the settings take them from the document when they are saved); a
// refresh of the pages never marks the document modified.
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/CmdUI.h"
#include "app/KelvaronDoc.h"
#include "app/UserInterface.h"
#include "engine/MessageTarget.h"
#include "engine/TextHelpers.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/dialogs/SettingsDlg.h"
#include "ui/form/FolderCommandRule.h"
#include "ui/form/FolderListText.h"
#include "ui/form/LocationsPage.h"
#include "ui/form/LocationsTabCtrl.h"

#include <QApplication>

namespace {

// The folder last chosen in either add dialog is kept under this settings key; both dialogs start
// there next time, or at the root when nothing is stored.
const char* const kLastScanDirKey = "LastScanDir";
const char* const kDefaultScanDir = "/";

// Reports the added count and the duplicate count, and adds a third line only when some lines were
// skipped; for example, 3 added, 1 duplicate and 0 skipped gives two lines.
QString MultiAddReport(const ClFolderLines& lines)
{
    std::string text = FormatText("Added %d folders to the list.\n%d dulicate folders were not added",
                                  static_cast<int>(lines.added.size()), lines.duplicates);
    if (lines.skipped > 0)
        text += FormatText("\n%d lines were not absolute folder paths and were skipped", lines.skipped);
    return TextFromBytes(text);
}

} // namespace

void ClKelvaronView::OnAddFolder()
{
    CLocationsTabCtrl* locations = m_form->locations;
    // Add works only on the include and exclude pages; on the protect page it does nothing.
    if (!locations || locations->GetCurrentPage() == CLocationsTabCtrl::ProtectPage)
        return;
    CFolderDialog dialog(m_settings.ReadProfileString(kLastScanDirKey, kDefaultScanDir), this);
    if (dialog.DoModal() != IDOK)
        return;
    const std::string path = NormaliseFolder(dialog.GetFolderPath());
    // The normalised path is the one compared with the list, added to it and stored as the last
    // folder.
    if (locations->IsInCurrentList(path)) {
        ShowPlainMessage(this, "The directory is already in the scan directories list");
    } else {
        locations->AddToCurrentList(path);
        SyncFolderLists();
        m_doc.SetModifiedFlag();
    }
    // The folder is stored even when it was already listed, so the dialog reopens there; a failed
    // settings save is reported afterwards.
    m_settings.WriteProfileString(kLastScanDirKey, path);
    TellSettingsSaveFailure(m_settings, this);
}

void ClKelvaronView::OnAddMultipleFolders()
{
    CLocationsTabCtrl* locations = m_form->locations;
    if (!locations || locations->GetCurrentPage() == CLocationsTabCtrl::ProtectPage)
        return;
    const std::vector<std::string> existing = locations->GetCurrentListItems();
    ClMultiDirSelDlg dialog(this);
    dialog.SetFolderText(JoinFolderLines(existing));
    dialog.SetCurrentFolder(m_settings.ReadProfileString(kLastScanDirKey, kDefaultScanDir));
    if (dialog.exec() != QDialog::Accepted)
        return;
    ClFolderLines lines;
    {
        // The wait cursor covers only the splitting and adding; it ends before the save-failure
        // note and the report, so those messages show the normal pointer.
        const ClWaitCursor wait(m_doc.Ui());
        lines = SplitFolderLines(dialog.GetFolderText(), existing);
        for (const std::string& folder : lines.added)
            locations->AddToCurrentList(folder);
        // The document is marked modified only when at least one folder was added, and the last
        // folder is written only when some line was a folder line.
        if (!lines.added.empty())
            m_doc.SetModifiedFlag();
        if (lines.anyFolderLine)
            m_settings.WriteProfileString(kLastScanDirKey, dialog.GetCurrentFolder());
        SyncFolderLists();
    }
    TellSettingsSaveFailure(m_settings, this);
    ShowPlainMessage(this, MultiAddReport(lines));
}

void ClKelvaronView::OnRemoveFolder()
{
    CLocationsTabCtrl* locations = m_form->locations;
    if (!locations || locations->GetCurrentListCount() <= 0)
        return;
    // GetCurrentListSel gives -1 when nothing is selected.
    int index = locations->GetCurrentListSel();
    if (index == -1)
        return;
    locations->DeleteFromCurrentList(index);
    // The selection stays on the same row, which now holds the next folder; if the last row was
    // removed it moves up one. For example, removing row 2 of 3 leaves a count of 2, so the index
    // becomes 1.
    if (index >= locations->GetCurrentListCount())
        --index;
    locations->SetCurrentListSel(index);
    SyncFolderLists();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnClearFolders()
{
    CLocationsTabCtrl* locations = m_form->locations;
    // The lists are synced and the document marked only when ClearCurrentList reports true.
    if (!locations || !locations->ClearCurrentList())
        return;
    SyncFolderLists();
    m_doc.SetModifiedFlag();
}

void ClKelvaronView::OnMoveFolderUp()
{
    // The lists are synced and the document marked only when the move reports success.
    if (m_form->locations && m_form->locations->MoveCurrentItemUp()) {
        SyncFolderLists();
        m_doc.SetModifiedFlag();
    }
}

void ClKelvaronView::OnMoveFolderDown()
{
    if (m_form->locations && m_form->locations->MoveCurrentItemDown()) {
        SyncFolderLists();
        m_doc.SetModifiedFlag();
    }
}

namespace {

// The current page's list as the folder commands see it; none without the pages.
ClFolderListState CurrentFolderList(const CLocationsTabCtrl* locations, const ClKelvaronDoc& doc)
{
    // With no pages, the rule sees a list that is not idle, not editable, has no selection and has
    // no rows.
    if (!locations)
        return {false, false, -1, 0};
    // The fields are: idle, editable (any page but protect), selection and count. The page buttons
    // build the same state with editable always true, so the buttons and these commands follow one
    // rule.
    return {doc.IsIdle(), locations->GetCurrentPage() != CLocationsTabCtrl::ProtectPage,
            locations->GetCurrentListSel(), locations->GetCurrentListCount()};
}

} // namespace

void ClKelvaronView::OnUpdateAddFolder(ClCmdUI& cmdUI)
{
    // Each update handler passes its own command id to the shared rule, with the current list's
    // state.
    cmdUI.Enable(IsFolderCommandEnabled(ID_FOLDER_ADD, CurrentFolderList(m_form->locations, m_doc)));
}

void ClKelvaronView::OnUpdateRemoveFolder(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsFolderCommandEnabled(ID_FOLDER_REMOVE, CurrentFolderList(m_form->locations, m_doc)));
}

void ClKelvaronView::OnUpdateClearFolders(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsFolderCommandEnabled(ID_FOLDER_CLEAR, CurrentFolderList(m_form->locations, m_doc)));
}

void ClKelvaronView::OnUpdateMoveFolderUp(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsFolderCommandEnabled(ID_FOLDER_MOVE_UP, CurrentFolderList(m_form->locations, m_doc)));
}

void ClKelvaronView::OnUpdateMoveFolderDown(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsFolderCommandEnabled(ID_FOLDER_MOVE_DOWN, CurrentFolderList(m_form->locations, m_doc)));
}

void ClKelvaronView::SyncFolderLists()
{
    if (!m_form->locations)
        return;
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    std::vector<std::string> protect;
    // All three lists are collected on every edit, and each vector replaces the document's whole
    // list rather than changing one entry.
    m_form->locations->CollectLists(include, exclude, protect);
    m_doc.m_includeFolders = std::move(include);
    m_doc.m_excludeFolders = std::move(exclude);
    m_doc.m_protectFolders = std::move(protect);
}

void ClKelvaronView::OnProtectListChanged()
{
    // A check changed by the user, by mouse or key, protects or unprotects at
    // once, the last one unchecked included.
    SyncFolderLists();
    m_doc.SetModifiedFlag();
}
