#pragma once
// What the desktop does with files: open one with its handler, show one in its
// folder, open the trash. Paths are passed as the file system's bytes, never
// through a QString, so a name that is not UTF-8 is still the right file.
//
// The opener (xdg-open) is started with the path as one argument, without a
// shell. When it ends saying there is no handler, or cannot be started at all,
// a message tells the user.

#include <QObject>
#include <QString>

#include <list>
#include <memory>
#include <string>

class ClChildProcess;
class QSocketNotifier;
class QWidget;

class ClDesktopServices : public QObject {
    Q_OBJECT
public:
    // Messages are shown over `owner`.
    explicit ClDesktopServices(QWidget* owner);
    ~ClDesktopServices() override;

    // The program that opens files, folders and addresses: "xdg-open".
    void SetOpener(std::string program) { m_opener = std::move(program); }
    // The D-Bus service with the freedesktop file manager interface; empty to
    // open the folder instead.
    void SetFileManagerService(QString service) { m_fileManager = std::move(service); }

    void OpenFile(const std::string& path);
    // Asks the file manager to show the file selected; else opens `folder`,
    // the file's own folder as the scan recorded it.
    void ShowInFolder(const std::string& path, const std::string& folder);
    void OpenTrash();

    // "file://" and the path's bytes percent-encoded ("/" kept).
    static QString FileUri(const std::string& path);

signals:
    // An opener started by this object has ended with `exitCode`.
    void OpenerFinished(int exitCode);

private:
    struct Launch;
    void Open(const std::string& target, const std::string& shownName, bool fileHandler);
    void OnOpenerEnded(Launch* launch);
    void Tell(const QString& text) const;

    QWidget* m_owner;
    std::string m_opener = "xdg-open";
    QString m_fileManager = QStringLiteral("org.freedesktop.FileManager1");
    std::list<std::unique_ptr<Launch>> m_launches;
};
