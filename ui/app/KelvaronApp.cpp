#include "ui/app/KelvaronApp.h"

#include "app/AppSettings.h"
#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/KelvaronDoc.h"
#include "app/ProductInfo.h"
#include "app/UpdateChecker.h"
#include "ui/app/CommandLineInfo.h"
#include "ui/app/FileTypeRegistration.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/SettingsDlg.h"
#include "ui/dialogs/StartupSplashDlg.h"
#include "ui/frame/MainFrame.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QSessionManager>
#include <QStandardPaths>
#include <QTimer>

namespace {

std::string DataHome()
{
    return BytesFromText(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

std::string ProgramPath()
{
    return BytesFromText(QCoreApplication::applicationFilePath());
}

} // namespace

ClKelvaronApp::ClKelvaronApp(ClAppSettings& settings, ClUpdateChecker& updateChecker)
    : m_settings(settings), m_updateChecker(updateChecker)
{
}

ClKelvaronApp::~ClKelvaronApp()
{
    ExitInstance();
}

bool ClKelvaronApp::InitInstance(const ClCommandLineInfo& commandLine)
{
    ShowStartupSplash(true);
    m_settings.SetProfileInfo(kProductCode);
    m_settings.Load();
    m_recentFiles.Load(m_settings);
    WaitWithSplash();
    RegisterShellFileTypes(DataHome(), ProgramPath());
    if (!ProcessShellCommand(commandLine))
        return false;
    m_frame->show();
    StartUpdateCheck();
    // Files dropped on the window open as documents: the frame accepts drops
    // and hands them to OpenDocumentFile.
    ShowStartupSplash(false);
    // Told once, before any scan: the defaults of this run stand in for the user's set-up.
    if (const std::string failure = m_settings.GetLoadFailureMessage(); !failure.empty())
        m_frame->MessageBox(failure, MB_OK | MB_ICONWARNING);
    return ProcessStartupCommands(commandLine);
}

void ClKelvaronApp::WaitWithSplash()
{
    // The splash stays painted while nothing else happens; no user input is taken.
    QEventLoop loop;
    QTimer::singleShot(m_splashWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

bool ClKelvaronApp::ProcessShellCommand(const ClCommandLineInfo& commandLine)
{
    m_doc = std::make_unique<ClKelvaronDoc>();
    m_frame = std::make_unique<ClMainFrame>(*m_doc, m_settings, m_updateChecker);
    m_frame->SetOwner(this);
    connect(m_frame.get(), &ClMainFrame::commandDone, this, &ClKelvaronApp::NoteDocumentPath);
    // Log-off and shutdown are refused while a scan runs; the user is told when
    // the session lets the program ask.
    connect(qApp, &QGuiApplication::commitDataRequest, m_frame.get(), [this](QSessionManager& manager) {
        const bool mayAsk = manager.allowsInteraction();
        if (mayAsk ? !m_frame->OnQueryEndSession() : m_frame->IsScanRunning())
            manager.cancel();
        if (mayAsk)
            manager.release();
    });
    ShowRecentFiles();
    // Reading a file refreshes the views itself; a new document is shown here.
    if (commandLine.m_nShellCommand == ClCommandLineInfo::ShellCommand::FileOpen) {
        if (!m_doc->OnOpenDocument(commandLine.m_strFileName))
            return false;
    } else if (m_doc->OnNewDocument()) {
        m_doc->UpdateAllViews(nullptr);
    } else {
        return false;
    }
    m_documentOpen = true;
    NoteDocumentPath();
    return true;
}

void ClKelvaronApp::StartUpdateCheck()
{
    m_updateChecker.SetMessageTarget(m_frame.get());
    if (!m_settings.m_enableAutoUpdate)
        return;
    m_updateChecker.m_notify = 1;
    m_updateChecker.Start();
}

bool ClKelvaronApp::ProcessStartupCommands(const ClCommandLineInfo& commandLine)
{
    if (!m_frame)
        return true;
    if (commandLine.m_bAutoScan) {
        m_frame->show();
        m_frame->SendMessage(WM_AUTO_SCAN, 0, 0);
    } else if (commandLine.m_bScanFolder) {
        m_frame->show();
        m_frame->SendMessage(WM_SCAN_FOLDER, 0, reinterpret_cast<std::intptr_t>(commandLine.m_strScanFolder.c_str()));
    }
    return true;
}

void ClKelvaronApp::ShowStartupSplash(bool show)
{
    if (!show) {
        qApp->removeEventFilter(this);
        m_splash.reset();
        return;
    }
    if (!m_splash) {
        m_splash = std::make_unique<ClStartupSplashDlg>();
        qApp->installEventFilter(this);
    }
    m_splash->show();
    m_splash->repaint();
}

bool ClKelvaronApp::IsSplashVisible() const
{
    return m_splash && m_splash->isVisible();
}

bool ClKelvaronApp::eventFilter(QObject* watched, QEvent* event)
{
    // The splash stays above other windows; a box under it would leave the
    // user looking at the splash of a program that seems to hang.
    if (event->type() == QEvent::Show && m_splash && qobject_cast<QDialog*>(watched) &&
        static_cast<QWidget*>(watched)->isWindow())
        m_splash->hide();
    return QObject::eventFilter(watched, event);
}

int ClKelvaronApp::ExitInstance()
{
    if (m_exited)
        return 0;
    m_exited = true;
    ShowStartupSplash(false);
    // A document that never opened has no lists to hand back: the settings keep theirs.
    const bool closeDocument = m_documentOpen && !m_frame->IsDocumentClosed();
    // The settings are saved before a paused or stopping scan is waited for, so
    // they are never written late, over those of a program started meanwhile.
    // The lists reach the settings here, before the save, and only here: the
    // document then closes without handing them over again.
    if (closeDocument) {
        m_doc->m_engine.Stop();
        m_doc->HandFolderListsToSettings();
    }
    // One save takes the recent files with the settings into the file; a
    // failure is told, or the user finds the old set-up and recent files at
    // the next start without knowing why.
    m_recentFiles.Save(m_settings);
    SaveSettingsOrTell(m_settings, nullptr);
    if (closeDocument)
        m_doc->CloseAfterHandOver();
    m_updateChecker.SetMessageTarget(nullptr);
    m_updateChecker.Shutdown();
    m_frame.reset();
    m_doc.reset();
    return 0;
}

// --- the application's commands ---

bool ClKelvaronApp::OnCommand(unsigned id)
{
    if (id == ID_APP_ABOUT)
        OnAppAbout();
    else if (id == ID_FILE_NEW)
        OnFileNew();
    else if (id == ID_FILE_OPEN)
        OnFileOpen();
    else if (id == ID_APP_EXIT)
        OnAppExit();
    else if (IsRecentFileCommand(id))
        OnOpenRecentFile(id - ID_FILE_MRU_FILE1);
    else
        return false;
    return true;
}

bool ClKelvaronApp::OnUpdateCommand(ClCmdUI& cmdUI)
{
    const unsigned id = cmdUI.GetId();
    if (id == ID_APP_ABOUT || id == ID_APP_EXIT) {
        cmdUI.Enable(true);
        return true;
    }
    if (!IsRecentFileCommand(id))
        return false;
    // Like Open: a document is not loaded under a running scan.
    const bool idle = m_doc && m_doc->IsIdle();
    cmdUI.Enable(idle && id - ID_FILE_MRU_FILE1 < m_recentFiles.Entries().size());
    return true;
}

void ClKelvaronApp::OnAppAbout()
{
    ClAboutDlg dialog(m_settings, m_frame.get());
    dialog.exec();
}

void ClKelvaronApp::OnFileNew()
{
    m_doc->NewDocumentFile();
}

void ClKelvaronApp::OnFileOpen()
{
    m_doc->OnFileOpen();
}

void ClKelvaronApp::OpenDocumentFile(const std::string& path)
{
    m_doc->OpenDocumentFile(path);
    NoteDocumentPath();
}

void ClKelvaronApp::OnOpenRecentFile(std::size_t index)
{
    if (index >= m_recentFiles.Entries().size() || !m_doc->SaveModified())
        return;
    const std::string path = m_recentFiles.Entries()[index];
    // An entry that can no longer be opened leaves the list.
    if (!m_doc->OnOpenDocument(path)) {
        m_recentFiles.Remove(index);
        ShowRecentFiles();
        return;
    }
    NoteDocumentPath();
}

void ClKelvaronApp::OnAppExit()
{
    m_frame->close();
}

void ClKelvaronApp::NoteDocumentPath()
{
    if (!m_doc)
        return;
    const std::string& path = m_doc->GetPathName();
    if (path.empty() || path == m_notedPath)
        return;
    m_notedPath = path;
    m_recentFiles.Add(path);
    ShowRecentFiles();
}

void ClKelvaronApp::ShowRecentFiles()
{
    if (m_frame)
        m_frame->SetRecentFiles(m_recentFiles.Entries());
}
