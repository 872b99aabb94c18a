#include "app/KelvaronDoc.h"

#include "app/AppSettings.h"
#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/DocumentView.h"
#include "app/UserInterface.h"
#include "engine/PathHelpers.h"

#include <algorithm>
#include <iterator>

namespace {

struct ClCommandEntry {
    unsigned id;
    void (ClKelvaronDoc::*command)();
    void (ClKelvaronDoc::*update)(ClCmdUI&);
};

// The document's part of the command routing: New and Open are the
// application's commands and the two menu buttons only open their items, but
// the document says when they are available; Save and Save As have no enable
// handler and are always there, as every handled command without one is.
constexpr ClCommandEntry kCommandTable[] = {
    {ID_SCAN_START, &ClKelvaronDoc::OnScanStart, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_SCAN_STOP, &ClKelvaronDoc::OnScanStop, &ClKelvaronDoc::OnUpdateScanStop},
    {ID_SCAN_PAUSE, &ClKelvaronDoc::OnScanPause, &ClKelvaronDoc::OnUpdateScanPause},
    {ID_SCAN_RESET, &ClKelvaronDoc::OnScanReset, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_SCAN_RESUME, &ClKelvaronDoc::OnScanResume, &ClKelvaronDoc::OnUpdateScanResume},
    {ID_REPORT_SUMMARY, &ClKelvaronDoc::OnReportSummary, &ClKelvaronDoc::OnUpdateReportSummary},
    {ID_REPORT_DETAILED, &ClKelvaronDoc::OnReportDetailed, &ClKelvaronDoc::OnUpdateReportDetailed},
    {ID_EXPORT_LIST, &ClKelvaronDoc::OnExportList, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_SELECT_ALL, &ClKelvaronDoc::OnSelectAll, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_SELECT_AUTO, &ClKelvaronDoc::OnSelectAuto, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_SELECT_INVERT, &ClKelvaronDoc::OnSelectInvert, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_SELECT_CLEAR, &ClKelvaronDoc::OnSelectClear, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_DELETE_PERMANENTLY, &ClKelvaronDoc::OnDeletePermanently, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_DELETE_RECYCLE, &ClKelvaronDoc::OnDeleteRecycle, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_DELETE_MOVE, &ClKelvaronDoc::OnDeleteMove, &ClKelvaronDoc::OnUpdateResultCommands},
    {ID_CHECK_FOR_UPDATE, &ClKelvaronDoc::OnCheckForUpdate, &ClKelvaronDoc::OnUpdateCheckForUpdate},
    {ID_SETTINGS, &ClKelvaronDoc::OnSettings, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_SELECT_MENU, nullptr, &ClKelvaronDoc::OnUpdateAlwaysEnabled},
    {ID_DELETE_MENU, nullptr, &ClKelvaronDoc::OnUpdateAlwaysEnabled},
    {ID_FILE_NEW, nullptr, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_FILE_OPEN, nullptr, &ClKelvaronDoc::OnUpdateScanIdle},
    {ID_FILE_CLOSE, &ClKelvaronDoc::OnFileClose, &ClKelvaronDoc::OnUpdateScanIdle},
    // Saving carries no enable rule.
    {ID_FILE_SAVE, &ClKelvaronDoc::OnFileSave, nullptr},
    {ID_FILE_SAVE_AS, &ClKelvaronDoc::OnFileSaveAs, nullptr},
};

const ClCommandEntry* FindCommand(unsigned id)
{
    const auto entry = std::find_if(std::begin(kCommandTable), std::end(kCommandTable),
                                    [id](const ClCommandEntry& e) { return e.id == id; });
    return entry == std::end(kCommandTable) ? nullptr : entry;
}

} // namespace

ClKelvaronDoc::ClKelvaronDoc() = default;

ClKelvaronDoc::~ClKelvaronDoc()
{
    // The engine's own destructor would do the same; doing it here first keeps
    // the worker's last messages flowing to a main window that still exists.
    StopAndWaitForWorker();
}

void ClKelvaronDoc::SetMainWindow(ClUserInterface* ui)
{
    m_ui = ui;
    m_engine.SetMessageTarget(ui);
}

void ClKelvaronDoc::AddView(ClDocumentView* view)
{
    if (view && std::find(m_views.begin(), m_views.end(), view) == m_views.end())
        m_views.push_back(view);
}

void ClKelvaronDoc::RemoveView(ClDocumentView* view)
{
    std::erase(m_views, view);
}

void ClKelvaronDoc::UpdateAllViews(ClDocumentView* sender, long hint, void* hintObject)
{
    // A copy: a view may leave the list while it is told.
    const std::vector<ClDocumentView*> views = m_views;
    for (ClDocumentView* view : views) {
        if (view != sender)
            view->OnUpdate(sender, hint, hintObject);
    }
}

std::string ClKelvaronDoc::GetTitle() const
{
    return m_pathName.empty() ? std::string("Untitled") : GetFileNameFromPath(m_pathName);
}

bool ClKelvaronDoc::OnCommand(unsigned id)
{
    const ClCommandEntry* entry = FindCommand(id);
    if (!entry || !entry->command)
        return false;
    (this->*entry->command)();
    return true;
}

bool ClKelvaronDoc::HasCommandHandler(unsigned id) const
{
    const ClCommandEntry* entry = FindCommand(id);
    return entry && entry->command;
}

bool ClKelvaronDoc::OnUpdateCommand(ClCmdUI& cmdUI)
{
    const ClCommandEntry* entry = FindCommand(cmdUI.GetId());
    if (!entry || !entry->update)
        return false;
    (this->*entry->update)(cmdUI);
    return true;
}

bool ClKelvaronDoc::OnNewDocument()
{
    // A new set-up starts unnamed and unmodified, from the folders of the settings.
    m_pathName.clear();
    SetModifiedFlag(false);
    const ClAppSettings& settings = GetAppSettings();
    m_includeFolders = settings.m_includeFolders;
    m_excludeFolders = settings.m_excludeFolders;
    m_protectFolders = settings.m_protectFolders;
    return true;
}

void ClKelvaronDoc::HandFolderListsToSettings()
{
    ClAppSettings& settings = GetAppSettings();
    settings.m_includeFolders = m_includeFolders;
    settings.m_excludeFolders = m_excludeFolders;
    settings.m_protectFolders = m_protectFolders;
}

void ClKelvaronDoc::OnCloseDocument()
{
    HandFolderListsToSettings();
    CloseAfterHandOver();
}

void ClKelvaronDoc::CloseAfterHandOver()
{
    // A paused scan does not keep the program open, but its worker must be gone
    // before the engine is.
    StopAndWaitForWorker();
    Ui().CloseMainWindow();
}

bool ClKelvaronDoc::CanCloseFrame(ClUserInterface* frame)
{
    if (IsScanRunning())
        return false;
    return frame == nullptr || SaveModified();
}

void ClKelvaronDoc::AddIncludeFolder(const std::string& folder)
{
    m_includeFolders.push_back(folder);
}

void ClKelvaronDoc::RemoveFile(const ClFileInfo* record)
{
    auto& results = m_engine.m_results;
    const auto found =
        std::find_if(results.begin(), results.end(), [record](const auto& owned) { return owned.get() == record; });
    if (found != results.end())
        results.erase(found);
}

void ClKelvaronDoc::StopAndWaitForWorker()
{
    m_engine.Stop();
    m_engine.WaitForWorker();
}
