/*
 * Drives a hyperlink control whose opener is the URL opener, with a recording program run in place
 * of the desktop's opener. Each click or key press goes through OpenAndWait, which waits for the
 * link's OpenFinished signal, so launches, the visited state and the colour are checked only after
 * the opener has ended. Refused or failed opens raise a message box, which a ModalDriver answers
 * so the click does not block.
 */
#include "ui/controls/HyperLink.h"
#include "ui/desktop/UrlOpener.h"

#include "ui/support/LaunchRecorder.h"
#include "ui/support/LinkOnWindow.h"
#include "ui/support/ModalDriver.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// A link opened by the URL opener, as the About and update dialogs make it.
class HyperLinkOpeningTest : public LinkOnWindow {
protected:
    HyperLinkOpeningTest()
    {
        // Every open runs the recorder's program, so the arguments of each launch can be read back
        // afterwards.
        m_opener.SetProgram(m_recorder.Program());
        // The opener object is bound as Open's first argument, so the link calls it with only the
        // remaining arguments.
        m_link->SetOpener(std::bind_front(&ClUrlOpener::Open, &m_opener));
    }

    // Clicks (or presses `key` on) the link and waits until the opener has ended.
    void OpenAndWait(std::optional<Qt::Key> key = std::nullopt)
    {
        // The spy exists before the click, so a signal sent during the click itself is counted as
        // well.
        QSignalSpy finished(m_link, &ClHyperLink::OpenFinished);
        if (key)
            QTest::keyClick(m_link, *key);
        else
            QTest::mouseClick(m_link, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    }

    LaunchRecorder m_recorder;
    ClUrlOpener m_opener;
};

TEST_F(HyperLinkOpeningTest, ClickAndKeysOpenTheAddressAndMarkItVisited)
{
    m_link->SetURL("www.orvantis.example/kelvar/help/");
    const QColor unvisited = m_link->CtlColor();

    OpenAndWait();
    // Return and Space go to the focused widget, so the link takes focus before they are pressed.
    m_link->setFocus();
    OpenAndWait(Qt::Key_Return);
    OpenAndWait(Qt::Key_Space);

    const std::vector<std::string> opened{"http://www.orvantis.example/kelvar/help/"};
    EXPECT_EQ(m_recorder.Launches(), (std::vector<std::vector<std::string>>{opened, opened, opened}));
    EXPECT_TRUE(m_link->IsVisited());
    // A visited link is drawn in another colour, while its text stays the address exactly as it
    // was set.
    EXPECT_NE(m_link->CtlColor(), unvisited);
    EXPECT_EQ(m_link->text(), QStringLiteral("www.orvantis.example/kelvar/help/"));
}

TEST_F(HyperLinkOpeningTest, HostileAddressLaunchesNothingAndSaysWhy)
{
    // A first good open marks the link visited, so each refused address below has a visited state
    // to clear.
    m_link->SetURL("http://example.org/");
    OpenAndWait();
    ASSERT_TRUE(m_link->IsVisited());
    for (const char* hostile : {"file:///etc/passwd", "javascript:alert(1)", "-display :0"}) {
        m_link->SetURL(hostile);
        // Each refused address raises one box; the driver answers it with Ok so the click returns.
        ModalDriver driver;
        driver.Answer(QMessageBox::Ok);

        QTest::mouseClick(m_link, Qt::LeftButton);

        ASSERT_EQ(driver.Boxes().size(), 1u) << hostile;
        EXPECT_EQ(driver.Boxes()[0].text,
                  QStringLiteral("Unable to open hyperlink:\n\nThe address is not a web address (http or https)."));
        EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
        EXPECT_FALSE(m_link->IsVisited()) << hostile;
    }
    // Only the first, valid address reached the program.
    EXPECT_EQ(m_recorder.Launches().size(), 1u);
}

TEST_F(HyperLinkOpeningTest, AnAddressNoBrowserTakesIsToldAndKeepsTheLinkColour)
{
    m_link->SetURL("http://example.org/");
    const QColor linkColour = m_link->CtlColor();
    OpenAndWait();
    ASSERT_TRUE(m_link->IsVisited());

    // Exit code 3 is reported as no browser found; the program is fetched again so that it exits
    // with the new code.
    m_recorder.exitCode = 3;
    m_opener.SetProgram(m_recorder.Program());
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    OpenAndWait();

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text,
              QStringLiteral("Unable to open hyperlink:\n\nNo web browser was found to open the address."));
    EXPECT_FALSE(m_link->IsVisited());
    // The failed open clears the visited state, so the colour returns to the plain link colour.
    EXPECT_EQ(m_link->CtlColor(), linkColour);
    EXPECT_EQ(m_recorder.Launches().size(), 2u);
}

} // namespace
