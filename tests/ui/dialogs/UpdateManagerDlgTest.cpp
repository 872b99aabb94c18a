/*
 * Runs the update dialog against a loopback HTTP server that the shared program settings point at,
 * checking the label text, download link, progress bar and start-up box for each answer. The
 * fixture borrows the shared settings, copies them, and in its destructor shuts the checker down
 * and puts back the three fields it changes. A reply marked as held waits until Release, so tests
 * can watch the dialog mid-check, open it during a check, or close it to cancel. no_proxy is "*"
 * for the fixture's life, so requests go straight to the loopback server.
 */
#include "ui/dialogs/UpdateManagerDlg.h"

#include "app/AppSettings.h"
#include "app/UpdateChecker.h"
#include "support/LoopbackHttpServer.h"
#include "support/ScopedEnvironment.h"
#include "ui/controls/HyperLink.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr const char* kServicePath = "/activate/latest.php?";
constexpr const char* kDownloadUrl = "http://www.orvantis.example/kelvar/download/";
constexpr int kWaitMs = 20000;

// Builds the exact text a newer version produces, with the current version and its padding spaces
// fixed, so the comparison is exact.
QString NewerText(const QString& available)
{
    return QStringLiteral("A newer version of Kelvaron is available\nCurrent Version: 1.0.2               \n"
                          "Available Version: %1\n\nPlease click on the link below to get the update.\n")
        .arg(available);
}

// The checker asks the program's settings for the service's address, so the
// test points the program's settings at its own server for a while.
class UpdateManagerDlgTest : public ::testing::Test {
protected:
    // m_settings is declared before m_saved, so the copy is taken from the untouched settings
    // before the body changes them.
    UpdateManagerDlgTest() : m_settings(GetAppSettings()), m_saved(m_settings)
    {
        m_settings.m_downloadUrl = kDownloadUrl;
        m_settings.m_enableAutoUpdate = true;
    }
    ~UpdateManagerDlgTest() override
    {
        // The checker is shut down before the three fields are put back.
        m_checker.Shutdown();
        m_settings.m_latestVersionUrl = m_saved.m_latestVersionUrl;
        m_settings.m_downloadUrl = m_saved.m_downloadUrl;
        m_settings.m_enableAutoUpdate = m_saved.m_enableAutoUpdate;
    }

    void PointAt(const std::string& address) { m_settings.m_latestVersionUrl = address; }
    // Points the settings at the server's address followed by the service path.
    void PointAt(const LoopbackHttpServer& server) { PointAt(server.Url(kServicePath)); }

    static bool WaitForText(const ClUpdateManagerDlg& dialog, const QString& text)
    {
        // qWaitFor keeps processing events until the label holds the text, and returns false if
        // kWaitMs passes first.
        return QTest::qWaitFor([&] { return dialog.TextLabel()->text() == text; }, kWaitMs);
    }

    ScopedEnvironment m_noProxy{"no_proxy", "*"};
    ClUpdateChecker m_checker;
    ClAppSettings& m_settings;
    const ClAppSettings m_saved;
};

TEST_F(UpdateManagerDlgTest, CheckShowsWhatTheServerAnswered)
{
    // No body means no server: the address then uses an unused port, so the check fails like a
    // body without a version. The markup case shows the version upper-cased yet, as the PlainText
    // check confirms, shown as text.
    struct {
        std::optional<std::string> body; // nothing: no server listens
        QString text;
        bool link;
    } const cases[] = {
        {"[KELVAR]9.1.0[END]", NewerText(QStringLiteral("9.1.0")), true},
        {"[KELVAR]9.<b>1</b>[END]", NewerText(QStringLiteral("9.<B>1</B>")), true},
        {"[KELVAR]1.0.2[END]", QStringLiteral("No updates available..."), false},
        {"no version in here", QStringLiteral("Unable to check for updates..."), false},
        {std::nullopt, QStringLiteral("Unable to check for updates..."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.value_or("no server"));
        std::optional<LoopbackHttpServer> server;
        if (c.body) {
            server.emplace(std::vector<LoopbackReply>{{HttpReply(*c.body)}});
            PointAt(*server);
        } else {
            PointAt("http://127.0.0.1:" + std::to_string(UnusedLoopbackPort()) + kServicePath);
        }
        ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);
        dialog.show();

        QTest::mouseClick(dialog.CheckButton(), Qt::LeftButton);

        ASSERT_TRUE(WaitForText(dialog, c.text)) << dialog.TextLabel()->text().toStdString();
        EXPECT_EQ(dialog.TextLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog.DownloadLink()->isVisible(), c.link);
        if (c.link) {
            EXPECT_EQ(dialog.DownloadLink()->text(), QString::fromLatin1(kDownloadUrl));
            EXPECT_EQ(dialog.DownloadLink()->GetURL(), kDownloadUrl);
        }
    }
}

TEST_F(UpdateManagerDlgTest, LongVersionIsElidedToTheLabel)
{
    // The version sits between ] and [, and its 2002 characters must be elided so each label line
    // fits the label's width.
    LoopbackHttpServer server({{HttpReply("]9." + std::string(2000, '7') + "[")}});
    PointAt(server);
    ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);

    QTest::mouseClick(dialog.CheckButton(), Qt::LeftButton);
    // The dialog is never shown, so the link is tested with isVisibleTo.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.DownloadLink()->isVisibleTo(&dialog); }, kWaitMs));

    const QFontMetrics metrics(dialog.TextLabel()->font());
    for (const QString& line : dialog.TextLabel()->text().split(QLatin1Char('\n')))
        EXPECT_LE(metrics.horizontalAdvance(line), dialog.TextLabel()->width());
    EXPECT_TRUE(dialog.TextLabel()->text().contains(QStringLiteral("Available Version: 9.777")));
}

TEST_F(UpdateManagerDlgTest, SlowServerShowsCheckingWithTheBarMovingAndOneRequestForTwoClicks)
{
    // The first reply is held until Release; the second would answer a second request, which two
    // clicks must not send.
    LoopbackHttpServer server({{HttpReply("]1.0.2["), true}, {HttpReply("]2.0[")}});
    PointAt(server);
    ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);
    dialog.show();

    QTest::mouseClick(dialog.CheckButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.CheckButton(), Qt::LeftButton);
    ASSERT_TRUE(server.WaitForRequests(1));
    EXPECT_EQ(dialog.TextLabel()->text(), QStringLiteral("Checking for updates..."));
    // The bar keeps moving while the reply is held, and the label still says checking.
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.Progress()->value() >= 2; }, kWaitMs));
    EXPECT_EQ(dialog.TextLabel()->text(), QStringLiteral("Checking for updates..."));
    server.Release();

    EXPECT_TRUE(WaitForText(dialog, QStringLiteral("No updates available...")));
    // Once answered, the bar is back at 0 and only one request reached the server.
    EXPECT_EQ(dialog.Progress()->value(), 0);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(UpdateManagerDlgTest, OpenedDuringACheckFollowsItAndShowsItsResult)
{
    LoopbackHttpServer server({{HttpReply("]1.0.2["), true}});
    PointAt(server);
    // Set before Start; opening the dialog mid-check must clear it to 0.
    m_checker.m_notify = 1;
    m_checker.Start();
    ASSERT_TRUE(server.WaitForRequests(1));

    ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);

    EXPECT_EQ(m_checker.m_notify.load(), 0);
    EXPECT_EQ(dialog.TextLabel()->text(), QStringLiteral("Checking for updates..."));
    // A dialog opened during a check starts at progress 1 and then shows that check's result.
    EXPECT_EQ(dialog.Progress()->value(), 1);
    server.Release();
    EXPECT_TRUE(WaitForText(dialog, QStringLiteral("No updates available...")));
}

TEST_F(UpdateManagerDlgTest, AutomaticFormShowsTheNewerVersionAtOnce)
{
    LoopbackHttpServer server({{HttpReply("]1.2.0[")}});
    PointAt(server);
    m_checker.Start();
    // The wait ends when m_running is 0, the unheld reply having been handled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_checker.m_running.load() == 0; }, kWaitMs));

    // The automatic form shows the finished result at once; the on-demand form only shows its
    // prompt and hides the link.
    ClUpdateManagerDlg automatic(m_checker, m_settings, true, nullptr);
    ClUpdateManagerDlg onDemand(m_checker, m_settings, false, nullptr);

    EXPECT_EQ(automatic.TextLabel()->text(), NewerText(QStringLiteral("1.2.0")));
    EXPECT_TRUE(automatic.DownloadLink()->isVisibleTo(&automatic));
    EXPECT_EQ(onDemand.TextLabel()->text(),
              QStringLiteral("Click on 'Check for Updates' to check if the an update is available."));
    EXPECT_FALSE(onDemand.DownloadLink()->isVisibleTo(&onDemand));
}

TEST_F(UpdateManagerDlgTest, ClosingDuringACheckCancelsIt)
{
    LoopbackHttpServer server({{HttpReply("]9.0["), true}});
    PointAt(server);
    ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);
    dialog.show();
    QTest::mouseClick(dialog.CheckButton(), Qt::LeftButton);
    ASSERT_TRUE(server.WaitForRequests(1));

    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);

    EXPECT_FALSE(dialog.isVisible());
    // The server still holds its answer: only the cancel can end the check.
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_checker.m_running.load() == 0; }, kWaitMs));
    // No answer was delivered: the cancel, not the reply, ended the check.
    EXPECT_EQ(m_checker.m_answered.load(), 0);
    server.Release();
}

TEST_F(UpdateManagerDlgTest, StartUpCheckBoxIsKeptInTheSettings)
{
    m_settings.m_enableAutoUpdate = true;
    ClUpdateManagerDlg dialog(m_checker, m_settings, false, nullptr);
    EXPECT_TRUE(dialog.AutoCheck()->isChecked());

    // The click writes the setting at once, before Close.
    QTest::mouseClick(dialog.AutoCheck(), Qt::LeftButton);
    EXPECT_FALSE(m_settings.m_enableAutoUpdate);
    QTest::mouseClick(dialog.CloseButton(), Qt::LeftButton);

    EXPECT_FALSE(m_settings.m_enableAutoUpdate);
    ClUpdateManagerDlg reopened(m_checker, m_settings, false, nullptr);
    EXPECT_FALSE(reopened.AutoCheck()->isChecked());
}

} // namespace
