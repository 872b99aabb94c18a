/*
 * Starts the desktop opener as a child process for a file, a folder or the trash, watches each
 * child's exit through a socket notifier, and warns the user over the owner window when it fails.
 * Each started opener lives in a Launch in m_launches until its exit is reaped. OnOpenerEnded then
 * removes it, shows a message for a non-zero exit and emits OpenerFinished. ShowInFolder first
 * asks the file manager's D-Bus service to show the item, and opens the folder instead when the
 * service is missing or the call fails.
 */
#include "ui/dialogs/DesktopServices.h"

#include "platform/ChildProcess.h"
#include "platform/Process.h"
#include "ui/controls/PlainMessageBox.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QSocketNotifier>
#include <QWidget>

namespace {

// xdg-open's exit codes for "no program for this kind of file" and "the
// program failed".
constexpr int kNoTool = 3;
constexpr int kActionFailed = 4;

QString Shown(const std::string& bytes)
{
    // Decoded only for messages; the bytes used to open the file stay as they are.
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

} // namespace

struct ClDesktopServices::Launch {
    ClChildProcess process;
    std::unique_ptr<QSocketNotifier> notifier;
    std::string shownName;
    bool fileHandler = false;
};

ClDesktopServices::ClDesktopServices(QWidget* owner) : QObject(owner), m_owner(owner) {}

ClDesktopServices::~ClDesktopServices() = default;

QString ClDesktopServices::FileUri(const std::string& path)
{
    const QByteArray encoded = QByteArray::fromStdString(path).toPercentEncoding("/");
    return QStringLiteral("file://") + QString::fromLatin1(encoded);
}

void ClDesktopServices::OpenFile(const std::string& path)
{
    // Marked as a file handler launch, so a missing or failing handler gets its own message.
    Open(path, path, true);
}

void ClDesktopServices::OpenTrash()
{
    Open("trash:///", "trash:///", false);
}

void ClDesktopServices::ShowInFolder(const std::string& path, const std::string& folder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Falls back to opening the folder when no service is set, there is no session bus, or the
    // service is not registered. The registration check waits for its reply.
    if (m_fileManager.isEmpty() || !bus.isConnected() || !bus.interface()->isServiceRegistered(m_fileManager).value()) {
        Open(folder, folder, false);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems takes a list of URIs and a startup id, which is left empty here.
    call << QStringList{FileUri(path)} << QString();
    // An asynchronous call, so the window is not blocked. The watcher is parented to this object
    // and deleted once it has finished.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // `folder` is captured by value, because the caller's string may be gone by the time the reply
    // arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher* done) {
        if (done->isError())
            Open(folder, folder, false);
        done->deleteLater();
    });
}

void ClDesktopServices::Open(const std::string& target, const std::string& shownName, bool fileHandler)
{
    auto launch = std::make_unique<Launch>();
    launch->shownName = shownName;
    launch->fileHandler = fileHandler;
    // The target is passed as one argument of the opener.
    const int error = launch->process.Start({m_opener, target});
    if (error != 0) {
        Tell(QStringLiteral("Unable to open %1:\n\n%2").arg(Shown(shownName), Shown(SystemErrorText(error))));
        return;
    }
    if (launch->process.ExitDescriptor() < 0)
        return; // the child reaps itself when the launch goes
    launch->notifier = std::make_unique<QSocketNotifier>(launch->process.ExitDescriptor(), QSocketNotifier::Read);
    // The Launch stays at the same heap address while m_launches owns it, so the lambda can find
    // it through this raw pointer.
    Launch* raw = launch.get();
    connect(launch->notifier.get(), &QSocketNotifier::activated, this, [this, raw] { OnOpenerEnded(raw); });
    m_launches.push_back(std::move(launch));
}

void ClDesktopServices::OnOpenerEnded(Launch* launch)
{
    // Empty while the child is still running: the notifier fired without an exit, so the launch
    // waits for the next signal.
    const auto exitCode = launch->process.TryReap();
    if (!exitCode)
        return;
    // Disabled before the Launch, and with it the notifier, is destroyed just below.
    launch->notifier->setEnabled(false);
    // The name and flag are copied out because remove_if destroys the Launch.
    const std::string name = launch->shownName;
    const bool fileHandler = launch->fileHandler;
    m_launches.remove_if([launch](const std::unique_ptr<Launch>& l) { return l.get() == launch; });
    // Exit codes 3 and 4 count as "no program" only when a file is opened. For a folder or the
    // trash, any non-zero code gets the general message.
    if (fileHandler && (*exitCode == kNoTool || *exitCode == kActionFailed))
        Tell(QStringLiteral("There is no program to open this file:\n\n%1").arg(Shown(name)));
    else if (*exitCode != 0)
        Tell(QStringLiteral("Unable to open %1.").arg(Shown(name)));
    // Emitted for every reaped exit, 0 included.
    emit OpenerFinished(*exitCode);
}

void ClDesktopServices::Tell(const QString& text) const
{
    ShowPlainMessage(m_owner, text, QMessageBox::Warning);
}
