#include "ui/desktop/DesktopServices.h"

#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/ShownName.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <unordered_set>

namespace {

// Names listed under each reason of a message about several files.
constexpr std::size_t kNamesPerReason = 8;

// The words a message uses for what a request opened. The trash is named by
// these words alone: its address means nothing to the user. It is a request
// of one target, so it is never told in the plural and has no plural word.
struct TargetWords {
    QString one;    // "this file"
    QString plural; // "files"
    bool listsNames = true;
};

TargetWords WordsOf(ClDesktopServices::TargetKind kind)
{
    switch (kind) {
    case ClDesktopServices::TargetKind::kFolders:
        return {QStringLiteral("this folder"), QStringLiteral("folders")};
    case ClDesktopServices::TargetKind::kTrash:
        return {QStringLiteral("the Recycle Bin"), QString(), false};
    case ClDesktopServices::TargetKind::kFiles:
        break;
    }
    return {QStringLiteral("this file"), QStringLiteral("files")};
}

// An opener that could not start is told by its own name and reason: the
// user's file is not at fault.
QString NotStartedText(const std::string& opener, int error)
{
    return ShownName(OpenerNotStartedText(opener, error));
}

QString SingleFailureText(const ClDesktopServices::Failure& failure, const std::string& opener,
                          const TargetWords& words)
{
    const QString target =
        words.listsNames ? words.one + QStringLiteral(":\n\n") + ShownName(failure.path) : words.one + u'.';
    switch (failure.kind) {
    case ClDesktopServices::FailureKind::kNoProgram:
        return QStringLiteral("There is no program to open ") + target;
    case ClDesktopServices::FailureKind::kNotStarted:
        return NotStartedText(opener, failure.error) + QStringLiteral(" for ") + target;
    case ClDesktopServices::FailureKind::kFailed:
        break;
    }
    return QStringLiteral("Unable to open %1.").arg(words.listsNames ? ShownName(failure.path) : words.one);
}

QString ReasonHeading(const ClDesktopServices::Failure& failure, const std::string& opener, const TargetWords& words)
{
    switch (failure.kind) {
    case ClDesktopServices::FailureKind::kNoProgram:
        return QStringLiteral("There is no program to open these %1:").arg(words.plural);
    case ClDesktopServices::FailureKind::kNotStarted:
        return NotStartedText(opener, failure.error) + QStringLiteral(" for these %1:").arg(words.plural);
    case ClDesktopServices::FailureKind::kFailed:
        break;
    }
    return QStringLiteral("The program that opens these %1 reported an error:").arg(words.plural);
}

// The message for targets that could not be opened: one as its own sentence,
// several as a count with the names under each reason (the first few of each
// reason, then how many more).
QString OpenFailuresText(const std::vector<ClDesktopServices::Failure>& failures, const std::string& opener,
                         const TargetWords& words)
{
    if (failures.size() == 1)
        return SingleFailureText(failures.front(), opener, words);
    // The reasons in the order they first occurred, each with its targets.
    std::vector<std::pair<QString, std::vector<const std::string*>>> reasons;
    for (const ClDesktopServices::Failure& failure : failures) {
        QString heading = ReasonHeading(failure, opener, words);
        auto reason = std::find_if(reasons.begin(), reasons.end(),
                                   [&heading](const auto& known) { return known.first == heading; });
        if (reason == reasons.end())
            reason = reasons.insert(reasons.end(), {std::move(heading), {}});
        reason->second.push_back(&failure.path);
    }
    QString text = QStringLiteral("Unable to open %1 %2.").arg(QString::number(failures.size()), words.plural);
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

// The first of the files in each folder, in the order the folders first come.
std::vector<ClDesktopServices::FileInFolder> FirstFileOfEachFolder(
    const std::vector<ClDesktopServices::FileInFolder>& files)
{
    std::vector<ClDesktopServices::FileInFolder> firsts;
    std::unordered_set<std::string> seen;
    for (const ClDesktopServices::FileInFolder& file : files) {
        if (seen.insert(file.folder).second)
            firsts.push_back(file);
    }
    return firsts;
}

// The busy pointer for as long as the object lives.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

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
    QueueRequest(paths, TargetKind::kFiles);
}

void ClDesktopServices::QueueRequest(const std::vector<std::string>& targets, TargetKind kind)
{
    if (targets.empty())
        return;
    const std::uint64_t request = m_nextRequestId++;
    m_requests.push_back({request, kind, targets.size(), {}});
    for (const std::string& target : targets)
        m_queue.push_back({target, request});
    StartQueuedFiles();
    TellSettledRequests();
}

// The trash goes through the queue as a request of its own, so an opener that
// fails on it is told in the same words as one that fails on a file.
void ClDesktopServices::OpenRecycleBin()
{
    QueueRequest({kTrashAddress}, TargetKind::kTrash);
}

// Explorer was asked once per file; here each folder is shown once, whatever
// number of its files is selected. The file manager gets one file per folder
// too: some open a window for every item they are given.
void ClDesktopServices::ShowInFolders(const std::vector<FileInFolder>& files)
{
    const std::vector<FileInFolder> firsts = FirstFileOfEachFolder(files);
    if (firsts.empty() || AskFileManagerToShow(firsts))
        return;
    OpenFolders(firsts);
}

// The bus is asked and its answer awaited, after the connection to it is made
// on first use; a busy or slow bus draws that out, so the pointer shows busy
// meanwhile. Nothing is told to the user during it.
bool ClDesktopServices::FileManagerIsOnTheBus() const
{
    if (m_fileManager.isEmpty())
        return false;
    const BusyPointer busy;
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface()->isServiceRegistered(m_fileManager).value();
}

bool ClDesktopServices::AskFileManagerToShow(const std::vector<FileInFolder>& files)
{
    if (!FileManagerIsOnTheBus())
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    QStringList uris;
    for (const FileInFolder& file : files)
        uris << FileUri(file.path);
    QDBusMessage call =
        QDBusMessage::createMethodCall(m_fileManager, QStringLiteral("/org/freedesktop/FileManager1"),
                                       QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << uris << QString();
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, files](QDBusPendingCallWatcher* done) {
        if (done->isError())
            OpenFolders(files);
        done->deleteLater();
    });
    return true;
}

void ClDesktopServices::OpenFolders(const std::vector<FileInFolder>& files)
{
    std::vector<std::string> folders;
    folders.reserve(files.size());
    for (const FileInFolder& file : files)
        folders.push_back(file.folder);
    QueueRequest(folders, TargetKind::kFolders);
}

bool ClDesktopServices::MayStartAnotherFile() const
{
    return !m_queue.empty() && m_placesTaken < kOpenersAtOnce && LiveOpeners() < kLiveOpenersAtMost;
}

// Each start waits until the system has the opener running (or has found it
// cannot run): the busy pointer meanwhile. What failed is told afterwards,
// under the normal pointer.
void ClDesktopServices::StartQueuedFiles()
{
    if (!MayStartAnotherFile())
        return;
    const BusyPointer busy;
    while (MayStartAnotherFile()) {
        QueuedFile file = std::move(m_queue.front());
        m_queue.pop_front();
        Launch launch;
        launch.target = file.path;
        launch.request = file.request;
        const int error = StartOpener(std::move(launch));
        if (error != 0) {
            SettleFile(file.request, Failure{std::move(file.path), FailureKind::kNotStarted, error});
            FailEveryQueuedFile(error);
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
void ClDesktopServices::FailEveryQueuedFile(int error)
{
    std::deque<QueuedFile> queued = std::move(m_queue);
    m_queue.clear();
    for (QueuedFile& file : queued)
        SettleFile(file.request, Failure{std::move(file.path), FailureKind::kNotStarted, error});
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
    std::optional<Failure> failure;
    if (exitCode == kOpenerFoundNoProgram || exitCode == kOpenerProgramFailed)
        failure = Failure{launch.target, FailureKind::kNoProgram};
    else if (exitCode != 0)
        failure = Failure{launch.target, FailureKind::kFailed};
    SettleFile(launch.request, std::move(failure));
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
            m_untold.push_back(OpenFailuresText(request->failures, m_opener, WordsOf(request->kind)));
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
