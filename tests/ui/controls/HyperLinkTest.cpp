#include "ui/controls/HyperLink.h"
#include "ui/controls/UrlOpener.h"

#include "platform/Process.h"
#include "ui/support/LaunchRecorder.h"
#include "ui/support/ModalDriver.h"

#include <QEnterEvent>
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

TEST(UrlOpenerTest, AddressIsOneArgumentOfTheDesktopOpener)
{
    LaunchRecorder recorder;

    EXPECT_EQ(recorder.Opener().Open("www.orvantis.example/a b"), "The address is not a web address (http or https).");
    EXPECT_EQ(recorder.Opener().Open("example.org/x;rm -rf ~"), "The address is not a web address (http or https).");
    EXPECT_EQ(recorder.Opener().Open("example.org/x;echo$IFS'hi'"), "");

    ASSERT_EQ(recorder.launches.size(), 1u);
    EXPECT_EQ(recorder.launches[0], (std::vector<std::string>{"xdg-open", "http://example.org/x;echo$IFS'hi'"}));
}

TEST(UrlOpenerTest, LaunchFailureGivesTheSystemText)
{
    LaunchRecorder recorder;
    recorder.result = ENOENT;

    EXPECT_EQ(recorder.Opener().Open("http://example.org/"), SystemErrorText(ENOENT));
}

class HyperLinkTest : public ::testing::Test {
protected:
    HyperLinkTest()
    {
        m_parent.resize(300, 100);
        m_link = new ClHyperLink(&m_parent);
        m_link->setGeometry(10, 10, 200, 40);
        m_link->SetOpener(m_recorder.Opener());
        m_parent.show();
    }

    QWidget m_parent;
    ClHyperLink* m_link;
    LaunchRecorder m_recorder;
};

TEST_F(HyperLinkTest, ClickAndKeysOpenTheAddressAndMarkItVisited)
{
    m_link->SetURL("www.orvantis.example/kelvar/help/");
    const QColor unvisited = m_link->CurrentColor();

    QTest::mouseClick(m_link, Qt::LeftButton);
    m_link->setFocus();
    QTest::keyClick(m_link, Qt::Key_Return);
    QTest::keyClick(m_link, Qt::Key_Space);

    ASSERT_EQ(m_recorder.launches.size(), 3u);
    EXPECT_EQ(m_recorder.launches[0][1], "http://www.orvantis.example/kelvar/help/");
    EXPECT_TRUE(m_link->IsVisited());
    EXPECT_NE(m_link->CurrentColor(), unvisited);
    EXPECT_EQ(m_link->text(), QStringLiteral("www.orvantis.example/kelvar/help/"));
}

TEST_F(HyperLinkTest, HostileAddressLaunchesNothingAndSaysWhy)
{
    m_link->SetURL("http://example.org/");
    m_link->OnClicked();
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
    EXPECT_EQ(m_recorder.launches.size(), 1u);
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
