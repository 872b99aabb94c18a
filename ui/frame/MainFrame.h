#pragma once
// The main window: the ribbon with every command, the main form view and the
// two-pane status bar. It routes commands view -> document -> frame ->
// application, and it is the receiving end of the scan worker's and the update
// check's messages and the window the document asks the user through.
//
// Messages from other threads arrive as blocking queued calls (the sender waits
// until the handler has run, as a send must). The scan's frequent status lines
// and statistics are the exception: they are copied into a mailbox on the
// sender's own thread, which then goes on at once, and a repaint timer shows
// the latest of them; the worker never waits for the window. The scan's end
// (a blocking call) shows whatever is left in the mailbox first.
//
// The member functions live in three files: MainFrame.cpp (building the window,
// command routing, looks), MainFrameMessages.cpp (the messages, the timers,
// closing) and MainFrameUserInterface.cpp (message boxes and dialogs).

#include "app/ScanProgressMailbox.h"
#include "app/UserInterface.h"
#include "engine/ScanStatistics.h"

#include <QMainWindow>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

class ClAppSettings;
class ClCmdUI;
class ClCommandActions;
class ClFrameOwner;
class ClKelvaronDoc;
class ClKelvaronView;
class ClRibbonBar;
class ClRibbonStatusBar;
class ClUpdateChecker;
class QAction;
class QMenu;

class ClMainFrame : public QMainWindow, public ClUserInterface {
    Q_OBJECT
public:
    // Builds the window (the look from the settings, the ribbon, the view, the
    // status bar) and makes itself the document's main window.
    ClMainFrame(ClKelvaronDoc& doc, ClAppSettings& settings, ClUpdateChecker& updateChecker, QWidget* parent = nullptr);
    ~ClMainFrame() override;

    // The application, the last stop of the routing; its rules apply at once.
    void SetOwner(ClFrameOwner* owner);

    // --- the parts, for the application and for tests ---
    ClCommandActions& Actions() const { return *m_actions; }
    ClRibbonBar* Ribbon() const { return m_ribbon; }
    ClRibbonStatusBar* RibbonStatusBar() const { return m_statusBar; }
    ClKelvaronView* View() const { return m_view; }
    // Shows the recent files (most recent first) in the application menu.
    void SetRecentFiles(const std::vector<std::string>& paths);

    // --- commands ---
    // Routes a command: the view, the document, the frame, the application.
    void OnCommand(unsigned id);
    // Sets every action's enable state from the same chain of rules.
    void UpdateCommandUI();
    void OnApplicationLook(unsigned id);
    void OnUpdateApplicationLook(ClCmdUI& cmdUI) const;
    int GetApplicationLook() const { return m_applicationLook; }

    // --- messages (the handlers, on the user-interface thread) ---
    void OnScanFinished();
    void OnStatusText(const char* text);
    void OnScanStatistics(const ClScanStatistics* statistics);
    void OnAutoScan();
    void OnScanFolder(const char* folder);
    // The auto-scan timer, its only timer: the first tick starts the scan,
    // later ones close the window once the scan is idle.
    void OnTimer();
    void OnShowUpdateDialog();
    // Log-off or shutdown: false (after telling the user) while a scan runs.
    bool OnQueryEndSession();
    // A scan runs (and is not paused): the window may not close.
    bool IsScanRunning() const;
    // Test hooks: the unattended scan's tick and the repaint interval.
    void SetAutoScanInterval(int milliseconds) { m_autoScanTimer.setInterval(milliseconds); }
    bool IsAutoScanArmed() const { return m_autoScanTimer.isActive(); }
    bool IsAutoScanStarted() const { return m_autoScanStarted; }
    // True once the document has closed itself through CloseMainWindow.
    bool IsDocumentClosed() const { return m_documentClosed; }

    // --- ClMessageTarget ---
    std::intptr_t SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) override;
    int MessageBox(const std::string& text, unsigned type) override;
    void WaitWhileHandlingMessages(const std::function<bool()>& done) override;

    // --- ClUserInterface ---
    std::optional<std::string> AskSaveFileName(const ClFileDialogRequest& request) override;
    std::optional<std::string> AskOpenFileName(const ClFileDialogRequest& request) override;
    std::optional<std::string> AskFolder(const std::string& startFolder) override;
    int RunAutoSelectDialog(ClAutoSelectionRules& rules) override;
    int RunSettingsDialog() override;
    int RunUpdateManagerDialog() override;
    void OpenFileInNotepad(const std::string& path) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void EnableMainWindow(bool enable) override;
    void CloseMainWindow() override;

signals:
    // A command has been routed and handled (or found without a handler).
    void commandDone(unsigned id);

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Building, in the order the window needs them.
    void CreateActions();
    void InitializeRibbon();
    QMenu* CreateApplicationMenu();
    // The Print entry of the application menu, with its menu of print commands.
    QAction* CreatePrintMenu(QMenu* parent);
    void CreateHomeCategory();
    void CreateTabRowButtons();
    void CreateView();
    void CreateStatusBar();
    void StartTimers();
    void ResizeToFitScreen();

    bool OnFrameCommand(unsigned id);
    bool OnFrameUpdateCommand(ClCmdUI& cmdUI) const;
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    int ShowMessageBox(const std::string& text, unsigned type);
    int RunUpdateDialog(bool automatic);
    // Called on any thread after the mailbox received its first item.
    void RequestRepaint();
    void ScheduleRepaint();
    void FlushRepaint();
    void OnIdle();
    void UpdateWindowTitle();
    void ShowScanningRefusal();

    ClKelvaronDoc& m_doc;
    ClAppSettings& m_settings;
    ClUpdateChecker& m_updateChecker;
    ClFrameOwner* m_owner = nullptr;

    ClCommandActions* m_actions = nullptr;
    ClRibbonBar* m_ribbon = nullptr;
    ClRibbonStatusBar* m_statusBar = nullptr;
    ClKelvaronView* m_view = nullptr;
    int m_applicationLook;

    // The unattended scan: armed by WM_AUTO_SCAN, never disarmed.
    QTimer m_autoScanTimer{this};
    bool m_autoScanStarted = false;
    // The latest status line and statistics not yet shown.
    QTimer m_repaintTimer{this};
    ClScanProgressMailbox m_progress;
    // Enable states and the view's locks follow the document between commands.
    QTimer m_idleTimer{this};
    int m_waitCursorDepth = 0;
    bool m_updateDialogOpen = false;
    bool m_closing = false;
    bool m_documentClosed = false;
};
