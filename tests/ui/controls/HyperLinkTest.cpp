/*
 * Tests the hyperlink control on the window that LinkOnWindow provides as m_link inside m_parent.
 * The first test checks a failed open: the message text, the single OpenFinished signal carrying
 * false, and the unvisited state. The second checks the pointing-hand cursor and the hover colour.
 * The last checks that the control sizes itself to its text and stays inside its parent.
 */
#include "ui/controls/HyperLink.h"

#include "ui/support/LinkOnWindow.h"
#include "ui/support/ModalDriver.h"

#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class HyperLinkTest : public LinkOnWindow {};

TEST_F(HyperLinkTest, ALinkWithoutAnOpenerSaysSoAndStaysUnvisited)
{
    m_link->SetURL("http://example.org/");
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    QSignalSpy finished(m_link, &ClHyperLink::OpenFinished);

    QTest::mouseClick(m_link, Qt::LeftButton);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text,
              QStringLiteral("Unable to open hyperlink:\n\nNothing is set to open the address."));
    // The open is reported once, as failed, and the link is not marked visited because nothing
    // opened it.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(m_link->IsVisited());
}

TEST_F(HyperLinkTest, PointerOverTurnsTheLinkToTheHoverColour)
{
    m_link->SetURL("http://example.org/");
    EXPECT_EQ(m_link->cursor().shape(), Qt::PointingHandCursor);
    const QColor normal = m_link->CtlColor();
    // Enter and leave events are sent directly, so no real pointer is needed. The colour must
    // change while the pointer is over the link and return to normal after it leaves.
    QEnterEvent enter(QPointF(2, 2), QPointF(12, 12), QPointF(12, 12));

    QApplication::sendEvent(m_link, &enter);
    const QColor over = m_link->CtlColor();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(m_link, &leave);

    EXPECT_TRUE(over != normal);
    EXPECT_EQ(m_link->CtlColor(), normal);
}

TEST_F(HyperLinkTest, FitsItsTextAndStaysInsideItsParent)
{
    // Tag-like text stays plain: the width matches the literal tags' advance within 2 pixels, and
    // GetURL returns that same text.
    m_link->SetLinkText(QStringLiteral("<b>short</b>"));
    const QFontMetrics metrics(m_link->font());

    EXPECT_EQ(m_link->x(), 10);
    EXPECT_NEAR(m_link->width(), metrics.horizontalAdvance(QStringLiteral("<b>short</b>")), 2);
    EXPECT_EQ(m_link->textFormat(), Qt::PlainText);
    EXPECT_EQ(m_link->GetURL(), "<b>short</b>");

    // A 200-character text would overflow, so the control's right edge stops at the parent's right
    // edge.
    m_link->SetLinkText(QString(200, QLatin1Char('w')));
    EXPECT_EQ(m_link->geometry().right(), m_parent.rect().right());
}

} // namespace
