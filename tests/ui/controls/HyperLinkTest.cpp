#include "ui/controls/HyperLink.h"
#include "ui/controls/UrlOpener.h"

#include "platform/Process.h"
#include "ui/support/LaunchRecorder.h"
#include "ui/support/ModalDriver.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace {

TEST(UrlOpenerTest, OnlyWellFormedWebAddressesReachTheBrowser)
{
    struct {
        const char* address;
        std::optional<std::string> opened;
    } const cases[] = {
        {"www.orvantis.example/kelvar/support/", "http://www.orvantis.example/kelvar/support/"},
        {"https://example.org/a?b=c#d", "https://example.org/a?b=c#d"},
        {"HTTP://Example.org/", "http://example.org/"},
        {"  http://example.org/\t", "http://example.org/"},
        {"localhost:8080/help", "http://localhost:8080/help"},
        {"file:///etc/passwd", std::nullopt},
        {"FILE:/etc/passwd", std::nullopt},
        {"javascript:alert(1)", std::nullopt},
        {"mailto:someone@example.org", std::nullopt},
        {"ftp://example.org/", std::nullopt},
        {"-oProxyCommand=touch /tmp/x", std::nullopt},
        {"--help", std::nullopt},
        {"http://", std::nullopt},
        {"http://exa mple.org/", std::nullopt},
        {"http://example.org/\nfile:///etc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToBrowserAddress(c.address), c.opened) << c.address;
}

// Opens the address and waits for the opener's end; the outcome's text.
std::string OpenAndWait(ClUrlOpener& opener, const std::string& address)
{
    std::optional<std::string> outcome;
    opener.Open(address, [&outcome](const std::string& error) { outcome = error; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome.has_value(); }, 20000)) << address;
    return outcome.value_or("no outcome");
}

TEST(UrlOpenerTest, AddressIsOneArgumentOfTheDesktopOpener)
{
    LaunchRecorder recorder;
    ClUrlOpener opener;
    opener.SetProgram(recorder.Program());

    EXPECT_EQ(OpenAndWait(opener, "www.orvantis.example/a b"), "The address is not a web address (http or https).");
    EXPECT_EQ(OpenAndWait(opener, "example.org/x;rm -rf ~"), "The address is not a web address (http or https).");
    EXPECT_EQ(OpenAndWait(opener, "example.org/x;echo$IFS'hi'"), "");

    EXPECT_EQ(recorder.Launches(), (std::vector<std::vector<std::string>>{{"http://example.org/x;echo$IFS'hi'"}}));
}

TEST(UrlOpenerTest, TheOpenersExitStatusDecides)
{
    struct {
        int exitCode;
        const char* outcome;
    } const cases[] = {
        {0, ""},
        {3, "No web browser was found to open the address."},
        {4, "The web browser could not open the address."},
        {1, "Unknown Error (1) occurred."},
    };
    for (const auto& c : cases) {
        LaunchRecorder recorder;
        recorder.exitCode = c.exitCode;
        ClUrlOpener opener;
        opener.SetProgram(recorder.Program());
        EXPECT_EQ(OpenAndWait(opener, "http://example.org/"), c.outcome) << c.exitCode;
        EXPECT_EQ(recorder.Launches().size(), 1u) << c.exitCode;
    }
}

TEST(UrlOpenerTest, LaunchFailureGivesTheSystemText)
{
    LaunchRecorder recorder;
    ClUrlOpener opener;
    opener.SetProgram(recorder.MissingProgram());

    EXPECT_EQ(OpenAndWait(opener, "http://example.org/"), SystemErrorText(ENOENT));
}

class HyperLinkTest : public ::testing::Test {
protected:
    HyperLinkTest()
    {
        m_parent.resize(300, 100);
        m_link = new ClHyperLink(&m_parent);
        m_link->setGeometry(10, 10, 200, 40);
        m_link->SetOpener(m_recorder.Program());
        m_parent.show();
    }

    // Clicks (or presses `key` on) the link and waits until the opener has ended.
    void OpenAndWait(std::optional<Qt::Key> key = std::nullopt)
    {
        QSignalSpy finished(m_link, &ClHyperLink::OpenFinished);
        if (key)
            QTest::keyClick(m_link, *key);
        else
            QTest::mouseClick(m_link, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    }

    QWidget m_parent;
    ClHyperLink* m_link;
    LaunchRecorder m_recorder;
};

TEST_F(HyperLinkTest, ClickAndKeysOpenTheAddressAndMarkItVisited)
{
    m_link->SetURL("www.orvantis.example/kelvar/help/");
    const QColor unvisited = m_link->CurrentColor();

    OpenAndWait();
    m_link->setFocus();
    OpenAndWait(Qt::Key_Return);
    OpenAndWait(Qt::Key_Space);

    const std::vector<std::string> opened{"http://www.orvantis.example/kelvar/help/"};
    EXPECT_EQ(m_recorder.Launches(), (std::vector<std::vector<std::string>>{opened, opened, opened}));
    EXPECT_TRUE(m_link->IsVisited());
    EXPECT_NE(m_link->CurrentColor(), unvisited);
    EXPECT_EQ(m_link->text(), QStringLiteral("www.orvantis.example/kelvar/help/"));
}

TEST_F(HyperLinkTest, HostileAddressLaunchesNothingAndSaysWhy)
{
    m_link->SetURL("http://example.org/");
    OpenAndWait();
    ASSERT_TRUE(m_link->IsVisited());
    for (const char* hostile : {"file:///etc/passwd", "javascript:alert(1)", "-display :0"}) {
        m_link->SetURL(hostile);
        ModalDriver driver;
        driver.Answer(QMessageBox::Ok);

        QTest::mouseClick(m_link, Qt::LeftButton);

        ASSERT_EQ(driver.Boxes().size(), 1u) << hostile;
        EXPECT_EQ(driver.Boxes()[0].text,
                  QStringLiteral("Unable to open hyperlink:\n\nThe address is not a web address (http or https)."));
        EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
        EXPECT_FALSE(m_link->IsVisited()) << hostile;
    }
    EXPECT_EQ(m_recorder.Launches().size(), 1u);
}

TEST_F(HyperLinkTest, AnAddressNoBrowserTakesIsToldAndKeepsTheLinkColour)
{
    m_link->SetURL("http://example.org/");
    const QColor linkColour = m_link->CurrentColor();
    OpenAndWait();
    ASSERT_TRUE(m_link->IsVisited());

    m_recorder.exitCode = 3;
    m_link->SetOpener(m_recorder.Program());
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    OpenAndWait();

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text,
              QStringLiteral("Unable to open hyperlink:\n\nNo web browser was found to open the address."));
    EXPECT_FALSE(m_link->IsVisited());
    EXPECT_EQ(m_link->CurrentColor(), linkColour);
    EXPECT_EQ(m_recorder.Launches().size(), 2u);
}

TEST_F(HyperLinkTest, PointerOverTurnsTheLinkToTheHoverColour)
{
    m_link->SetURL("http://example.org/");
    const QColor normal = m_link->CurrentColor();
    QEnterEvent enter(QPointF(2, 2), QPointF(12, 12), QPointF(12, 12));

    QApplication::sendEvent(m_link, &enter);
    const QColor over = m_link->CurrentColor();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_link, &leave);

    EXPECT_TRUE(over != normal);
    EXPECT_EQ(m_link->CurrentColor(), normal);
}

TEST_F(HyperLinkTest, FitsItsTextAndStaysInsideItsParent)
{
    m_link->SetLinkText(QStringLiteral("<b>short</b>"));
    const QFontMetrics metrics(m_link->font());

    EXPECT_EQ(m_link->x(), 10);
    EXPECT_NEAR(m_link->width(), metrics.horizontalAdvance(QStringLiteral("<b>short</b>")), 2);
    EXPECT_EQ(m_link->textFormat(), Qt::PlainText);
    EXPECT_EQ(m_link->GetURL(), "<b>short</b>");

    m_link->SetLinkText(QString(200, QLatin1Char('w')));
    EXPECT_EQ(m_link->geometry().right(), m_parent.rect().right());
}

} // namespace
