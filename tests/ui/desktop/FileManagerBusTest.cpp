// Showing files in their folders through a file manager on the session bus: a
// bus of the test's own (dbus-daemon), with a stand-in file manager on it.
#include "ui/desktop/DesktopServices.h"

#include "support/TempTree.h"
#include "ui/support/GatedOpener.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kService = "org.kelvaron.test.FileManager1";

// Answers ShowItems as a file manager does, or refuses it with an error, and
// keeps the addresses it was given.
class FileManagerStandIn : public QDBusVirtualObject {
public:
    FileManagerStandIn(QDBusConnection connection, bool refuses) : m_connection(std::move(connection)), m_refuses(refuses)
    {
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.member() != QLatin1String("ShowItems"))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            m_shown = message.arguments().value(0).toStringList();
        }
        m_connection.send(m_refuses ? message.createErrorReply(QDBusError::Failed, QStringLiteral("refused"))
                                    : message.createReply());
        return true;
    }
    // The addresses of the one ShowItems call, once it has come.
    std::optional<QStringList> Shown() const
    {
        const std::lock_guard lock(m_mutex);
        return m_shown;
    }

private:
    QDBusConnection m_connection;
    const bool m_refuses;
    mutable std::mutex m_mutex;
    std::optional<QStringList> m_shown;
};

// One bus for the whole suite: the program's session bus connection is made
// once per process, on its first use, and then kept.
class FileManagerBus : public ::testing::TestWithParam<bool> {
protected:
    static void SetUpTestSuite()
    {
        s_daemon = new QProcess;
        s_daemon->start(QStringLiteral("dbus-daemon"),
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!s_daemon->waitForStarted(10000) || !s_daemon->waitForReadyRead(10000))
            return;
        s_address = new QString(QString::fromLatin1(s_daemon->readLine().trimmed()));
        // Read by the session bus connection on its first use, in the first test.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", s_address->toLatin1().constData(), 1);
    }
    static void TearDownTestSuite()
    {
        s_daemon->kill();
        s_daemon->waitForFinished(10000);
        delete s_daemon;
        delete s_address;
        s_address = nullptr;
    }

    void SetUp() override
    {
        if (!s_address)
            GTEST_SKIP() << "dbus-daemon cannot run here";
        m_standInBus.emplace(QDBusConnection::connectToBus(*s_address, kStandInConnection));
        ASSERT_TRUE(m_standInBus->isConnected());
        m_standIn.emplace(*m_standInBus, GetParam());
        ASSERT_TRUE(m_standInBus->registerVirtualObject(kObjectPath, &*m_standIn));
        ASSERT_TRUE(m_standInBus->registerService(QLatin1String(kService)));
    }
    void TearDown() override
    {
        if (!m_standInBus)
            return;
        m_standInBus->unregisterService(QLatin1String(kService));
        m_standInBus->unregisterObject(kObjectPath);
        QDBusConnection::disconnectFromBus(kStandInConnection);
    }

    static inline QProcess* s_daemon = nullptr;
    static inline QString* s_address = nullptr;
    static inline const QString kStandInConnection = QStringLiteral("stand-in");
    static inline const QString kObjectPath = QStringLiteral("/org/freedesktop/FileManager1");
    std::optional<QDBusConnection> m_standInBus;
    std::optional<FileManagerStandIn> m_standIn;
};

// The file manager gets the first selected file of each folder in one call and
// no opener starts; when it refuses, each folder is opened once instead.
TEST_P(FileManagerBus, ShowsTheFirstFileOfEachFolderOrOpensTheFoldersWhenRefused)
{
    const bool refused = GetParam();
    TempTree tree;
    const std::string a = tree.MakeFolder("a");
    const std::string b = tree.MakeFolder("b");
    const std::vector<ClDesktopServices::FileInFolder> files{
        {a + "1.txt", a}, {b + "2.txt", b}, {a + "3.txt", a}};
    QWidget owner;
    ClDesktopServices desktop(&owner);
    desktop.SetFileManagerService(QLatin1String(kService));
    desktop.SetOpener(WriteGatedOpener(tree));
    tree.Write("bin/gate", "");

    desktop.ShowInFolders(files);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer ends with the bus's answer";
    EXPECT_EQ(desktop.LiveOpeners(), 0) << "nothing is opened before the file manager has answered";
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_standIn->Shown().has_value(); }, 20000));
    EXPECT_EQ(*m_standIn->Shown(),
              QStringList({ClDesktopServices::FileUri(a + "1.txt"), ClDesktopServices::FileUri(b + "2.txt")}));

    // The answer settles the request, and its watcher goes; folders are opened
    // only after a refusal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.findChildren<QDBusPendingCallWatcher*>().isEmpty(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.LiveOpeners() == 0; }, 20000));
    std::vector<std::string> opened = Lines(tree.PathOf("bin/opened"));
    std::ranges::sort(opened);
    const std::vector<std::string> folders{a, b};
    EXPECT_EQ(opened, refused ? folders : std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Answers, FileManagerBus, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Refused" : "Shown"; });

} // namespace
