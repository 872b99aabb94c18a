#include "ui/desktop/DesktopServices.h"

#include "platform/Process.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/ShownName.h"
#include "ui/controls/TextBytes.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// Names listed under each reason of a message about several files.
constexpr std::size_t kNamesPerReason = 8;

QString SingleFailureText(const ClDesktopServices::Failure& failure)
{
    const QString name = ShownName(failure.path);
    switch (failure.kind) {
    case ClDesktopServices::FailureKind::kNoProgram:
        return QStringLiteral("There is no program to open this file:\n\n%1").arg(name);
    case ClDesktopServices::FailureKind::kNotStarted:
        return QStringLiteral("Unable to open %1:\n\n%2").arg(name, TextFromBytes(failure.systemError));
    case ClDesktopServices::FailureKind::kFailed:
        break;
    }
    return QStringLiteral("Unable to open %1.").arg(name);
}

QString ReasonHeading(const ClDesktopServices::Failure& failure, const std::string& opener)
{
    switch (failure.kind) {
    case ClDesktopServices::FailureKind::kNoProgram:
        return QStringLiteral("There is no program to open these files:");
    case ClDesktopServices::FailureKind::kNotStarted:
        return QStringLiteral("%1 could not be started (%2) for these files:")
            .arg(ShownName(opener), TextFromBytes(failure.systemError));
    case ClDesktopServices::FailureKind::kFailed:
        break;
    }
    return QStringLiteral("The program that opens these files reported an error:");
}

// The message for files that could not be opened: one file as its own
// sentence, several as a count with the names under each reason (the first few
// of each reason, then how many more).
QString OpenFailuresText(const std::vector<ClDesktopServices::Failure>& failures, const std::string& opener)
{
    if (failures.size() == 1)
        return SingleFailureText(failures.front());
    // The reasons in the order they first occurred, each with its files.
    std::vector<std::pair<QString, std::vector<const std::string*>>> reasons;
    for (const ClDesktopServices::Failure& failure : failures) {
        QString heading = ReasonHeading(failure, opener);
        auto reason = std::find_if(reasons.begin(), reasons.end(),
                                   [&heading](const auto& known) { return known.first == heading; });
        if (reason == reasons.end())
            reason = reasons.insert(reasons.end(), {std::move(heading), {}});
        reason->second.push_back(&failure.path);
    }
    QString text = QStringLiteral("Unable to open %1 files.").arg(failures.size());
    for (const auto& [heading, paths] : reasons) {
        text += QStringLiteral("\n\n") + heading;
        const std::size_t listed = std::min(paths.size(), kNamesPerReason);
        for (std::size_t i = 0; i < listed; ++i)
            text += QLatin1Char('\n') + ShownName(*paths[i]);
        if (paths.size() > listed)
            text += QStringLiteral("\nand %1 more").arg(paths.size() - listed);
    }
    return text;
}

} // namespace

ClDesktopServices::ClDesktopServices(QWidget* owner) : QObject(owner), m_owner(owner) {}

ClDesktopServices::~ClDesktopServices() = default;

QString ClDesktopServices::FileUri(const std::string& path)
{
    const QByteArray encoded = QByteArray::fromStdString(path).toPercentEncoding("/");
    return QStringLiteral("file://") + QString::fromLatin1(encoded);
}

void ClDesktopServices::OpenFiles(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return;
    const std::uint64_t request = m_nextRequestId++;
    m_requests.push_back({request, paths.size(), {}});
    for (const std::string& path : paths)
        m_queue.push_back({path, request});
    StartQueuedFiles();
    TellSettledRequests();
}

void ClDesktopServices::OpenTrash()
{
    OpenOther("trash:///");
}

void ClDesktopServices::ShowInFolder(const std::string& path, const std::string& folder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (m_fileManager.isEmpty() || !bus.isConnected() || !bus.interface()->isServiceRegistered(m_fileManager).value()) {
        OpenOther(folder);
        return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{FileUri(path)} << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, folder](QDBusPendingCallWatcher* done) {
        if (done->isError())
            OpenOther(folder);
        done->deleteLater();
    });
}

bool ClDesktopServices::MayStartAnotherFile() const
{
    return !m_queue.empty() && m_placesTaken < kOpenersAtOnce && LiveOpeners() < kLiveOpenersAtMost;
}

void ClDesktopServices::StartQueuedFiles()
{
    while (MayStartAnotherFile()) {
        QueuedFile file = std::move(m_queue.front());
        m_queue.pop_front();
        Launch launch;
        launch.target = file.path;
        launch.fileHandler = true;
        launch.request = file.request;
        const int error = StartOpener(std::move(launch));
        if (error != 0) {
            const std::string reason = SystemErrorText(error);
            SettleFile(file.request, Failure{std::move(file.path), FailureKind::kNotStarted, reason});
            FailEveryQueuedFile(reason);
            return;
        }
        TakePlace(m_launches.back());
    }
}

void ClDesktopServices::TakePlace(Launch& launch)
{
    launch.holdsPlace = true;
    ++m_placesTaken;
    if (m_handOverMilliseconds >= 0)
        QTimer::singleShot(m_handOverMilliseconds, this, [this, id = launch.id] { HandOver(id); });
}

// Starting the opener does not depend on the file it is given: when it cannot
// start for one file it cannot for any, so every queued file fails with it.
void ClDesktopServices::FailEveryQueuedFile(const std::string& reason)
{
    std::deque<QueuedFile> queued = std::move(m_queue);
    m_queue.clear();
    for (QueuedFile& file : queued)
        SettleFile(file.request, Failure{std::move(file.path), FailureKind::kNotStarted, reason});
}

void ClDesktopServices::SettleFile(std::uint64_t request, std::optional<Failure> failure)
{
    const auto found = std::find_if(m_requests.begin(), m_requests.end(),
                                    [request](const Request& known) { return known.id == request; });
    if (found == m_requests.end())
        return;
    if (failure)
        found->failures.push_back(std::move(*failure));
    if (found->unsettled > 0)
        --found->unsettled;
}

void ClDesktopServices::OpenOther(const std::string& target)
{
    Launch launch;
    launch.target = target;
    const int error = StartOpener(std::move(launch));
    if (error != 0)
        Tell(QStringLiteral("Unable to open %1:\n\n%2").arg(ShownName(target), TextFromBytes(SystemErrorText(error))));
}

int ClDesktopServices::StartOpener(Launch launch)
{
    launch.id = m_nextLaunchId++;
    const int error = m_launcher.Start({m_opener, launch.target},
                                       [this, id = launch.id](int exitCode) { OnOpenerEnded(id, exitCode); });
    if (error == 0)
        m_launches.push_back(std::move(launch));
    return error;
}

std::list<ClDesktopServices::Launch>::iterator ClDesktopServices::FindLaunch(std::uint64_t id)
{
    return std::find_if(m_launches.begin(), m_launches.end(), [id](const Launch& launch) { return launch.id == id; });
}

void ClDesktopServices::OnOpenerEnded(std::uint64_t id, int exitCode)
{
    const auto found = FindLaunch(id);
    if (found == m_launches.end())
        return;
    Launch launch = std::move(*found);
    m_launches.erase(found);
    GiveBackPlace(launch);
    if (launch.fileHandler) {
        std::optional<Failure> failure;
        if (exitCode == kOpenerFoundNoProgram || exitCode == kOpenerProgramFailed)
            failure = Failure{launch.target, FailureKind::kNoProgram, {}};
        else if (exitCode != 0)
            failure = Failure{launch.target, FailureKind::kFailed, {}};
        SettleFile(launch.request, std::move(failure));
    } else if (exitCode != 0) {
        Tell(QStringLiteral("Unable to open %1.").arg(ShownName(launch.target)));
    }
    // Any opener's end may let the next file start.
    StartQueuedFiles();
    TellSettledRequests();
    emit OpenerFinished(exitCode);
}

void ClDesktopServices::HandOver(std::uint64_t id)
{
    const auto found = FindLaunch(id);
    if (found == m_launches.end() || !found->holdsPlace)
        return;
    GiveBackPlace(*found);
    StartQueuedFiles();
    TellSettledRequests();
}

void ClDesktopServices::GiveBackPlace(Launch& launch)
{
    if (!launch.holdsPlace)
        return;
    launch.holdsPlace = false;
    --m_placesTaken;
}

// A request is settled once every one of its files has been dealt with. A
// message already open keeps the next ones waiting until it is closed.
void ClDesktopServices::TellSettledRequests()
{
    for (auto request = m_requests.begin(); request != m_requests.end();) {
        if (request->unsettled > 0) {
            ++request;
            continue;
        }
        if (!request->failures.empty())
            m_untold.push_back(OpenFailuresText(request->failures, m_opener));
        request = m_requests.erase(request);
    }
    while (!m_telling && !m_untold.empty()) {
        const QString text = std::move(m_untold.front());
        m_untold.pop_front();
        m_telling = true;
        Tell(text);
        m_telling = false;
    }
}

void ClDesktopServices::Tell(const QString& text) const
{
    ShowPlainMessage(m_owner, text, QMessageBox::Warning);
}
