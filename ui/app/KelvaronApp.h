#pragma once
// The application: start-up in its fixed order (splash, settings, recent files,
// the pause with the splash, the file type, the command line with the document
// and main window, the update check, the start-up commands), the application's
// own commands, and the orderly end that saves the settings.

#include "ui/app/RecentFileList.h"
#include "ui/frame/FrameOwner.h"

#include <QObject>

#include <memory>
#include <string>

class ClAppSettings;
class ClCommandLineInfo;
class ClKelvaronDoc;
class ClMainFrame;
class ClStartupSplashDlg;
class ClUpdateChecker;

class ClKelvaronApp : public QObject, public ClFrameOwner {
    Q_OBJECT
public:
    ClKelvaronApp(ClAppSettings& settings, ClUpdateChecker& updateChecker);
    // Ends the application as ExitInstance does when that has not run yet.
    ~ClKelvaronApp() override;

    // False when start-up failed; the program then ends with a non-zero code.
    bool InitInstance(const ClCommandLineInfo& commandLine);
    // Stops a scan, hands the document's folder lists to the settings, saves
    // the recent files with the settings in one save (a failed save is told in
    // a box, once for one reason), closes the document (a paused worker is
    // joined only now, while the window still answers it), stops the update
    // check, destroys the window. The process exit code.
    int ExitInstance();

    // Sends the unattended scan or the folder scan to the shown main window.
    bool ProcessStartupCommands(const ClCommandLineInfo& commandLine);
    // True shows the splash (made on first use); false closes it. A dialog or
    // message box shown while the splash is up hides the splash first, so the
    // splash never covers a question the user must answer.
    void ShowStartupSplash(bool show);
    bool IsSplashVisible() const;
    // How long start-up waits with the splash in view; tests shorten it.
    void SetSplashWait(int milliseconds) { m_splashWaitMs = milliseconds; }

    ClMainFrame* MainFrame() const { return m_frame.get(); }
    ClKelvaronDoc* Document() const { return m_doc.get(); }
    const ClRecentFileList& RecentFiles() const { return m_recentFiles; }

    // --- ClFrameOwner ---
    bool OnCommand(unsigned id) override;
    bool OnUpdateCommand(ClCmdUI& cmdUI) override;
    void OpenDocumentFile(const std::string& path) override;

    void OnAppAbout();
    void OnFileNew();
    void OnFileOpen();
    void OnOpenRecentFile(std::size_t index);
    void OnAppExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Makes the document and the main window, then a new document or the named file.
    bool ProcessShellCommand(const ClCommandLineInfo& commandLine);
    void WaitWithSplash();
    void StartUpdateCheck();
    // The document's file joins the recent files when it is a new one.
    void NoteDocumentPath();
    void ShowRecentFiles();

    ClAppSettings& m_settings;
    ClUpdateChecker& m_updateChecker;
    ClRecentFileList m_recentFiles;
    std::unique_ptr<ClStartupSplashDlg> m_splash;
    int m_splashWaitMs = 3500;
    std::unique_ptr<ClKelvaronDoc> m_doc;
    std::unique_ptr<ClMainFrame> m_frame;
    std::string m_notedPath;
    // True once a new document or the named file is open.
    bool m_documentOpen = false;
    bool m_exited = false;
};
