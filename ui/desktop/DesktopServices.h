#pragma once
// What the desktop does with files: open them with their handlers, show one in
// its folder, open the trash. Paths are passed as the file system's bytes, never
// through a QString, so a name that is not UTF-8 is still the right file.
//
// The opener (xdg-open) is started with the path as one argument, without a
// shell. Files are opened through a short queue, a few openers at a time, so a
// long selection neither floods the desktop with programs nor the user with
// boxes: every file that could not be opened is told in one message once the
// queue has settled. A folder or the trash that cannot be opened is told at once.

#include <QObject>
#include <QString>

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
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

    // Messages are shown over `owner`.
    explicit ClDesktopServices(QWidget* owner);
    ~ClDesktopServices() override;

    // The program that opens files, folders and addresses: "xdg-open".
    void SetOpener(std::string program) { m_opener = std::move(program); }
    // The D-Bus service with the freedesktop file manager interface; empty to
    // open the folder instead.
    void SetFileManagerService(QString service) { m_fileManager = std::move(service); }
    // See kHandOverMilliseconds; negative: an opener keeps its place until it ends.
    void SetHandOverTime(int milliseconds) { m_handOverMilliseconds = milliseconds; }

    // Queues the files, in order, to be opened each with its own handler.
    void OpenFiles(const std::vector<std::string>& paths);
    void OpenFile(const std::string& path) { OpenFiles({path}); }
    // Asks the file manager to show the file selected; else opens `folder`,
    // the file's own folder as the scan recorded it.
    void ShowInFolder(const std::string& path, const std::string& folder);
    void OpenTrash();

    // Files waiting for an opener, and openers of files holding a place.
    std::size_t QueuedFiles() const { return m_queue.size(); }
    int OpenersAtWork() const { return m_placesTaken; }

    // "file://" and the path's bytes percent-encoded ("/" kept).
    static QString FileUri(const std::string& path);

    // Why a file was not opened.
    enum class FailureKind { kNoProgram, kNotStarted, kFailed };
    struct Failure {
        std::string path;
        FailureKind kind;
        std::string systemError; // for kNotStarted
    };

signals:
    // An opener started by this object has ended with `exitCode`.
    void OpenerFinished(int exitCode);

private:
    struct Launch;
    void StartQueuedFiles();
    void OpenOther(const std::string& target);
    Launch* Watch(std::unique_ptr<Launch> launch);
    // The watched launch of `id`, or the end of the list once it has ended.
    std::list<std::unique_ptr<Launch>>::iterator FindLaunch(std::uint64_t id);
    void OnOpenerEnded(std::uint64_t id);
    void HandOver(std::uint64_t id);
    void GiveBackPlace(Launch& launch);
    void TellFailuresWhenSettled();
    void Tell(const QString& text) const;

    QWidget* m_owner;
    std::string m_opener = "xdg-open";
    QString m_fileManager = QStringLiteral("org.freedesktop.FileManager1");
    int m_handOverMilliseconds = kHandOverMilliseconds;
    std::list<std::unique_ptr<Launch>> m_launches;
    std::uint64_t m_nextLaunchId = 1;
    std::deque<std::string> m_queue;
    int m_placesTaken = 0;
    std::vector<Failure> m_failures;
    bool m_telling = false;
};
