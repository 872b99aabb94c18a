#pragma once
// The program's one document: the folder lists of the scan set-up, the scan
// engine with its results, and the commands that work on them.

#include "app/FileOperations.h"
#include "app/NoUserInterface.h"
#include "engine/ScanEngine.h"
#include "platform/FolderEntry.h"

#include <cstddef>
#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class ClCmdUI;
class ClDocumentView;
class ClTextArchive;

class ClKelvaronDoc {
public:
    ClKelvaronDoc();
    // A paused worker is stopped and waited for before the engine goes.
    ~ClKelvaronDoc();
    ClKelvaronDoc(const ClKelvaronDoc&) = delete;
    ClKelvaronDoc& operator=(const ClKelvaronDoc&) = delete;

    // --- the frame around the document ---
    // The main window asks the user and receives the scan worker's messages; null
    // (no window) leaves every command that needs the user without effect. It
    // must outlive the document, whose end still handles the worker's messages,
    // or be taken away with null first.
    void SetMainWindow(ClUserInterface* ui);
    // Who the commands ask and tell: the main window, or nobody (NoUserInterface)
    // while none shows the document.
    ClUserInterface& Ui() { return m_ui ? *m_ui : m_noUserInterface; }
    void AddView(ClDocumentView* view);
    void RemoveView(ClDocumentView* view);
    void UpdateAllViews(ClDocumentView* sender, long hint = 0, void* hintObject = nullptr);
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // The configuration file the document was opened from or saved to; empty when new.
    const std::string& GetPathName() const { return m_pathName; }
    // The file's name, or "Untitled".
    std::string GetTitle() const;

    // New and Open reuse this document; each asks to save a modified one first.
    bool NewDocumentFile();
    bool OpenDocumentFile(const std::string& path);
    // Asks for a configuration file to open.
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileClose();
    // Asks to save a modified document: true when it may be discarded now.
    bool SaveModified();
    // Reads or writes the configuration file through Serialize; failures are told.
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);

    // Runs the handler of a command; false when the document has none for the id.
    bool OnCommand(unsigned id);
    // Runs the enable handler of a command; false when the document has none.
    bool OnUpdateCommand(ClCmdUI& cmdUI);
    // True when the document has a handler for the id. Save and Save As carry
    // no enable handler: having a handler is what makes them available.
    bool HasCommandHandler(unsigned id) const;

    // --- the document proper ---
    // Writes the set-up, or reads it back; false when the file read holds no
    // set-up at all, and then nothing has changed.
    bool Serialize(ClTextArchive& archive);
    bool OnNewDocument();
    // Hands the folder lists to the settings, then closes as CloseAfterHandOver.
    void OnCloseDocument();
    // Closes a document whose folder lists the settings already took: a paused
    // worker is stopped and waited for, then the main window closes. The exit
    // saves the settings between the hand-over and this.
    void CloseAfterHandOver();
    // Gives the three folder lists to the settings, as closing does, so that
    // the settings save the lists as they stand.
    void HandFolderListsToSettings();
    // False while a scan runs; otherwise true for no frame, else the save question.
    bool CanCloseFrame(ClUserInterface* frame);
    // No scan runs or waits paused: the commands that change the set-up, the
    // folder lists and the results are the user's.
    bool IsIdle() const { return m_engine.IsIdle(); }
    // A scan runs and is not paused: closing is refused.
    bool IsScanRunning() const { return m_engine.IsRunning(); }
    bool IsScanPaused() const { return m_engine.IsPaused(); }
    // kScanIdle, kScanRunning or kScanPaused, for the controls that follow it.
    int GetRunState() const { return m_engine.GetRunState(); }
    void AddIncludeFolder(const std::string& folder);
    // Removes the record from the results and frees it; unknown records change nothing.
    void RemoveFile(const ClFileInfo* record);

    // Scan control.
    void OnScanStart();
    void OnScanStop();
    void OnScanPause();
    void OnScanResume();
    void OnScanReset();
    // Reports.
    void OnReportSummary();
    void OnReportDetailed();
    // Selection.
    void OnSelectAll();
    void OnSelectInvert();
    void OnSelectClear();
    void OnSelectAuto();
    // What to do with the checked files, and the list export.
    void OnExportList();
    void OnDeletePermanently();
    void OnDeleteRecycle();
    void OnDeleteMove();
    // The results list's own delete: the records' files go to the trash as the
    // Recycle command's checked files do, and the records of files now gone
    // leave the list. Returns the counts, the files that stayed and those that
    // were gone already, to be shown.
    std::string RecycleFiles(const std::vector<const ClFileInfo*>& records);
    // Dialogs.
    void OnCheckForUpdate();
    void OnSettings();

    // Enable handlers.
    void OnUpdateScanIdle(ClCmdUI& cmdUI);
    void OnUpdateScanStop(ClCmdUI& cmdUI);
    void OnUpdateScanPause(ClCmdUI& cmdUI);
    void OnUpdateScanResume(ClCmdUI& cmdUI);
    void OnUpdateReportSummary(ClCmdUI& cmdUI);
    void OnUpdateReportDetailed(ClCmdUI& cmdUI);
    void OnUpdateResultCommands(ClCmdUI& cmdUI);
    void OnUpdateAlwaysEnabled(ClCmdUI& cmdUI);
    // Check for updates is always available: its handler leaves the state alone.
    void OnUpdateCheckForUpdate(ClCmdUI& cmdUI);

    // The scan's folder lists. The document is their one owner while the program
    // runs: the view shows and edits these, a configuration file reads and writes these,
    // and the settings take them (HandFolderListsToSettings) before they save.
    std::vector<std::string> m_includeFolders;
    std::vector<std::string> m_excludeFolders;
    std::vector<std::string> m_protectFolders;
    ClScanEngine m_engine;

private:
    bool HasResults() const { return !m_engine.m_results.empty(); }
    // Whether a report is on disk, looked at once for each report path: a scan's
    // end brings new paths, and opening a report looks again. The commands'
    // enable rule reads it at every idle tick without touching the disk.
    struct ClKnownReport {
        std::string path;
        bool exists = false;
    };
    static bool ReportExists(ClKnownReport& known, const std::string& path);
    void OpenReport(ClKnownReport& known, const std::string& path, const char* missingText);
    void SetAllChecked(bool (*newState)(bool));
    void StopAndWaitForWorker();
    void DeleteCheckedFiles(bool permanently);
    // What became of the files of an operation: the records of those gone (now
    // or before), the paths of those that were gone before it, and the paths
    // of those that stayed with the reason.
    struct ClOperationOutcome {
        std::unordered_set<const ClFileInfo*> gone;
        std::vector<std::string> goneBefore;
        std::vector<ClFileStayed> stayed;
    };
    using ClCheckedFilesWork = std::function<std::string(const std::vector<const ClFileInfo*>& checked)>;
    // Runs `work` on the checked records, when there are any, with the wait
    // cursor shown and the main window disabled; then shows what it returned.
    void WorkOnCheckedFiles(const ClCheckedFilesWork& work);
    // Deletes or recycles the files of `chosen`; a chosen file stays when its
    // group keeps no other file as scanned (only copies gone or changed, or
    // other names of the chosen file).
    ClOperationOutcome DeleteRecords(const std::vector<const ClFileInfo*>& chosen, bool permanently) const;
    // Moves the files of `chosen` under `destinationRoot`, each below a mirror
    // of its folder.
    ClOperationOutcome MoveRecords(const std::vector<const ClFileInfo*>& chosen,
                                   const std::string& destinationRoot) const;
    using ClCountsFormatter = std::string (*)(std::size_t collected, std::size_t done, std::size_t notDone);
    // Removes the records whose files the operation found gone, in one pass,
    // and returns the counts followed by the files that stayed and those that
    // were gone before.
    std::string RemoveGoneFiles(std::size_t collected, const ClOperationOutcome& outcome,
                                ClCountsFormatter formatCounts);
    bool SaveWithDialog(const std::string& proposedPath);
    void WriteConfiguration(ClTextArchive& archive) const;
    // Why the set-up cannot be written as a configuration file (a folder whose
    // name holds a line break); empty when it can.
    std::string ReasonNotWritable() const;
    bool ReadConfiguration(ClTextArchive& archive);

    // The include folders of the last scan start with their links resolved
    // then: the file operations reach the scanned files through them.
    ClResolvedFolders m_scanFolders;
    ClUserInterface* m_ui = nullptr;
    ClNoUserInterface m_noUserInterface;
    std::vector<ClDocumentView*> m_views;
    std::string m_pathName;
    bool m_modified = false;
    ClKnownReport m_summaryReport;
    ClKnownReport m_detailedReport;
};
