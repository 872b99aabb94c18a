#pragma once
// What the desktop does with files: open them with their handlers, show one in
// its folder, open the trash. Paths are passed as the file system's bytes, never
// through a QString, so a name that is not UTF-8 is still the right file.
//
// The opener (xdg-open) is started with the path as one argument, without a
// shell. Files, and the folders of files to show, are opened through a short
// queue, a few openers at a time and never more than a fixed number alive, so a
// long selection neither floods the desktop with programs nor the user with
// boxes: every file or folder of one request that could not be opened is told
// in one message, once the last opener of that request has ended. The trash is
// a request of its own. An opener that cannot start is told by its name and
// the system's reason, never as a fault of the file it was to open.

#include "ui/desktop/DesktopOpener.h"
#include "ui/desktop/ProgramLauncher.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <vector>

class QWidget;

class ClDesktopServices : public QObject {
    Q_OBJECT
public:
    // How many openers of files run at once.
    static constexpr int kOpenersAtOnce = 4;
    // An opener still running after this long has handed its file to a program
    // (the generic xdg-open waits until that program ends): the next file may
    // start. Its end is still watched.
    static constexpr int kHandOverMilliseconds = 2000;
    // The most openers alive at once, of any kind: one that has handed its
    // file over still counts until it ends, and no further file starts until
    // one has ended.
    static constexpr int kLiveOpenersAtMost = 8;

    // Messages are shown over `owner`.
    explicit ClDesktopServices(QWidget* owner);
    ~ClDesktopServices() override;

    // The program that opens files, folders and addresses: the desktop's opener.
    void SetOpener(std::string program) { m_opener = std::move(program); }
    // The D-Bus service with the freedesktop file manager interface; empty to
    // open the folder instead.
    void SetFileManagerService(QString service) { m_fileManager = std::move(service); }
    // See kHandOverMilliseconds; negative: an opener keeps its place until it ends.
    void SetHandOverTime(int milliseconds) { m_handOverMilliseconds = milliseconds; }

    // Queues the files, in order, to be opened each with its own handler. The
    // files that fail are told in one message after the last of them has ended.
    void OpenFiles(const std::vector<std::string>& paths);
    void OpenFile(const std::string& path) { OpenFiles({path}); }
    // A file to show in its folder, and that folder as the scan recorded it.
    struct FileInFolder {
        std::string path;
        std::string folder;
    };
    // Shows each distinct folder of the files once, however many of its files
    // are given. With a file manager on the bus: one request to it, with the
    // first given file of each folder selected. Else, or when it refuses, the
    // folders go through the queue as one request, as files do.
    void ShowInFolders(const std::vector<FileInFolder>& files);
    // Opens the user's trash in the file manager.
    void OpenRecycleBin();

    // Files waiting for an opener, openers of files holding a place, and
    // openers that have not ended yet.
    std::size_t QueuedFiles() const { return m_queue.size(); }
    int OpenersAtWork() const { return m_placesTaken; }
    int LiveOpeners() const { return static_cast<int>(m_launches.size()); }

    // "file://" and the path's bytes percent-encoded ("/" kept).
    static QString FileUri(const std::string& path);

    // The address the opener is given for the trash.
    static constexpr const char* kTrashAddress = "trash:///";

    // What a request opens, for its message.
    enum class TargetKind { kFiles, kFolders, kTrash };
    // Why a target was not opened.
    enum class FailureKind { kNoProgram, kNotStarted, kFailed };
    struct Failure {
        std::string path;
        FailureKind kind;
        int error = 0; // why the opener did not start, for kNotStarted
    };

signals:
    // An opener started by this object has ended with `exitCode`.
    void OpenerFinished(int exitCode);

private:
    // An opener started and not yet ended.
    struct Launch {
        std::uint64_t id = 0;
        std::string target;
        bool holdsPlace = false;
        std::uint64_t request = 0;
    };
    struct QueuedFile {
        std::string path;
        std::uint64_t request = 0;
    };
    // One call of OpenFiles (or the folders of one ShowInFolders, or the
    // trash): how many of its targets have not ended yet, and those that failed.
    struct Request {
        std::uint64_t id = 0;
        TargetKind kind = TargetKind::kFiles;
        std::size_t unsettled = 0;
        std::vector<Failure> failures;
    };
    // Queues the targets as one request, starts what may start and tells what
    // has already settled.
    void QueueRequest(const std::vector<std::string>& targets, TargetKind kind);
    // Asks the file manager to show the files selected, each of them in its own
    // folder; false when there is none. When it refuses, the folders are opened.
    bool AskFileManagerToShow(const std::vector<FileInFolder>& files);
    // Whether the file manager's service is on the session bus, as the bus
    // answers now: the one call here that waits.
    bool FileManagerIsOnTheBus() const;
    void OpenFolders(const std::vector<FileInFolder>& files);
    bool MayStartAnotherFile() const;
    void StartQueuedFiles();
    void FailEveryQueuedFile(int error);
    // A file of `request` has been dealt with, and failed when `failure` is set.
    void SettleFile(std::uint64_t request, std::optional<Failure> failure);
    // Starts the opener on the launch's target and keeps the launch until the
    // opener ends. 0, or the errno of the failure to start it.
    int StartOpener(Launch launch);
    void TakePlace(Launch& launch);
    // The launch of `id`, or the end of the list once it has ended.
    std::list<Launch>::iterator FindLaunch(std::uint64_t id);
    void OnOpenerEnded(std::uint64_t id, int exitCode);
    void HandOver(std::uint64_t id);
    void GiveBackPlace(Launch& launch);
    void TellSettledRequests();
    void Tell(const QString& text) const;

    QWidget* m_owner;
    std::string m_opener = kDesktopOpener;
    QString m_fileManager = QStringLiteral("org.freedesktop.FileManager1");
    int m_handOverMilliseconds = kHandOverMilliseconds;
    std::list<Launch> m_launches;
    std::uint64_t m_nextLaunchId = 1;
    std::deque<QueuedFile> m_queue;
    int m_placesTaken = 0;
    std::list<Request> m_requests;
    std::uint64_t m_nextRequestId = 1;
    // Messages waiting while another one is open.
    std::deque<QString> m_untold;
    bool m_telling = false;
    // Last, so that it goes first: no opener's end is told to a half-gone object.
    ClProgramLauncher m_launcher;
};
