// The main frame as the receiving end of the program's messages: the scan
// worker's status, statistics and end, the start-up's unattended and folder
// scans, the update check's announcement; and closing the window.

#include "ui/frame/MainFrame.h"

#include "app/KelvaronDoc.h"
#include "ui/controls/TextBytes.h"
#include "ui/form/KelvaronView.h"
#include "ui/frame/FrameOwner.h"
#include "ui/frame/RibbonStatusBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QEventLoop>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QThread>
#include <QUrl>

namespace {

constexpr const char* kScanningRefusal =
    "The application is scanning.\n Please stop the scanning process and then exit.";
// While waiting for another thread, how long one round of message handling lasts at most.
constexpr int kWaitSliceMs = 10;

// The local file a dropped address names, as the file system's bytes: names
// that are not UTF-8 stay exactly as they are.
std::string LocalPathBytes(const QUrl& url)
{
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
}

} // namespace

std::intptr_t ClMainFrame::SendMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (QThread::currentThread() == thread())
        return HandleMessage(message, wParam, lParam);
    // Progress is copied here and shown later: the worker does not wait for it.
    if (message == WM_STATUS_TEXT) {
        OnStatusText(reinterpret_cast<const char*>(lParam));
        return 0;
    }
    if (message == WM_SCAN_STATISTICS) {
        OnScanStatistics(reinterpret_cast<const ClScanStatistics*>(lParam));
        return 0;
    }
    std::intptr_t result = 0;
    QMetaObject::invokeMethod(
        this, [&] { result = HandleMessage(message, wParam, lParam); }, Qt::BlockingQueuedConnection);
    return result;
}

void ClMainFrame::PostMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    QMetaObject::invokeMethod(
        this, [this, message, wParam, lParam] { HandleMessage(message, wParam, lParam); }, Qt::QueuedConnection);
}

int ClMainFrame::MessageBox(const std::string& text, unsigned type)
{
    if (QThread::currentThread() == thread())
        return ShowMessageBox(text, type);
    int answer = IDOK;
    QMetaObject::invokeMethod(
        this, [&] { answer = ShowMessageBox(text, type); }, Qt::BlockingQueuedConnection);
    return answer;
}

void ClMainFrame::WaitWhileHandlingMessages(const std::function<bool()>& done)
{
    // The other thread's sends are queued calls: handle them, but no user
    // input, until it is done.
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(kWaitSliceMs, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
}

std::intptr_t ClMainFrame::HandleMessage(unsigned message, std::uintptr_t, std::intptr_t lParam)
{
    switch (message) {
    case WM_SCAN_FINISHED:
        OnScanFinished();
        break;
    case WM_STATUS_TEXT:
        OnStatusText(reinterpret_cast<const char*>(lParam));
        break;
    case WM_SCAN_STATE:
        // The scan's last message: what it said last is shown at once.
        if (lParam == 1) {
            FlushRepaint();
            UpdateCommandUI();
        }
        break;
    case WM_AUTO_SCAN:
        OnAutoScan();
        break;
    case WM_SCAN_STATISTICS:
        OnScanStatistics(reinterpret_cast<const ClScanStatistics*>(lParam));
        break;
    case WM_UPDATE_AVAILABLE:
        OnShowUpdateDialog();
        break;
    case WM_SCAN_FOLDER:
        OnScanFolder(reinterpret_cast<const char*>(lParam));
        break;
    default:
        break;
    }
    return 0;
}

void ClMainFrame::OnScanFinished()
{
    FlushRepaint();
    m_doc.UpdateAllViews(nullptr);
    UpdateCommandUI();
}

void ClMainFrame::OnStatusText(const char* text)
{
    if (text && m_progress.PutStatus(text))
        RequestRepaint();
}

void ClMainFrame::OnScanStatistics(const ClScanStatistics* statistics)
{
    if (statistics && m_progress.PutStatistics(*statistics))
        RequestRepaint();
}

void ClMainFrame::RequestRepaint()
{
    if (QThread::currentThread() == thread())
        ScheduleRepaint();
    else
        QMetaObject::invokeMethod(this, &ClMainFrame::ScheduleRepaint, Qt::QueuedConnection);
}

void ClMainFrame::ScheduleRepaint()
{
    if (!m_repaintTimer.isActive())
        m_repaintTimer.start();
}

void ClMainFrame::FlushRepaint()
{
    m_repaintTimer.stop();
    const ClScanProgressMailbox::Contents progress = m_progress.Take();
    if (progress.status)
        m_statusBar->SetInformation(TextFromBytes(*progress.status));
    if (progress.statistics && m_view)
        m_view->OnScanStatistics(*progress.statistics);
}

void ClMainFrame::OnIdle()
{
    UpdateCommandUI();
    UpdateWindowTitle();
    if (m_view)
        m_view->OnIdleUpdateCmdUI();
}

void ClMainFrame::OnAutoScan()
{
    if (m_autoScanTimer.isActive())
        return;
    setEnabled(false);
    m_autoScanTimer.start();
    m_statusBar->SetInformation(QStringLiteral("Initializing Auto Scan......."));
}

void ClMainFrame::OnTimer()
{
    if (!m_autoScanStarted) {
        m_autoScanStarted = true;
        m_doc.OnScanStart();
        UpdateCommandUI();
        return;
    }
    // Closing waits for any open dialog or message box, so the window is never
    // taken away from under it; the next tick tries again.
    if (m_closing || !m_doc.IsIdle() || QApplication::activeModalWidget())
        return;
    // Posted, like a close message; still idle when it arrives, or it waits for the next tick.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_doc.IsIdle())
                close();
        },
        Qt::QueuedConnection);
}

void ClMainFrame::OnScanFolder(const char* folder)
{
    if (m_autoScanTimer.isActive())
        return;
    m_statusBar->SetInformation(QStringLiteral("Initializing Scan......."));
    if (!folder)
        return;
    const std::string path(folder);
    m_doc.m_includeFolders.clear();
    m_doc.AddIncludeFolder(path);
    m_doc.OnScanStart();
    UpdateCommandUI();
}

void ClMainFrame::OnShowUpdateDialog()
{
    // One announcement at a time: a second one while the dialog is open is dropped.
    if (!m_updateDialogOpen)
        RunUpdateDialog(true);
}

bool ClMainFrame::IsScanRunning() const
{
    return m_doc.IsScanRunning();
}

void ClMainFrame::ShowScanningRefusal()
{
    MessageBox(kScanningRefusal, MB_OK);
}

bool ClMainFrame::OnQueryEndSession()
{
    if (!m_doc.CanCloseFrame(nullptr)) {
        ShowScanningRefusal();
        return false;
    }
    return m_doc.SaveModified();
}

void ClMainFrame::closeEvent(QCloseEvent* event)
{
    if (!m_documentClosed) {
        if (!m_doc.CanCloseFrame(nullptr)) {
            ShowScanningRefusal();
            event->ignore();
            return;
        }
        if (!m_doc.SaveModified()) {
            event->ignore();
            return;
        }
    }
    m_closing = true;
    m_idleTimer.stop();
    event->accept();
}

void ClMainFrame::CloseMainWindow()
{
    m_documentClosed = true;
    if (!m_closing)
        close();
}

bool ClMainFrame::event(QEvent* event)
{
    // Prompts go to the status bar's left pane and never over a scan's line.
    if (event->type() == QEvent::StatusTip) {
        m_statusBar->ShowPrompt(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void ClMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    // Like Open, a dropped file is not loaded under a running or paused scan.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (m_doc.IsIdle() && !urls.isEmpty() &&
        std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); }))
        event->acceptProposedAction();
}

void ClMainFrame::dropEvent(QDropEvent* event)
{
    if (!m_owner || !m_doc.IsIdle())
        return;
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            m_owner->OpenDocumentFile(LocalPathBytes(url));
    }
}
