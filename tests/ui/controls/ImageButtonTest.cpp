/*
 * Tests the image button on a 100 x 60 window. ButtonFixture gives the button a light grey face,
 * places it at (10, 10), sets a three-pixel picture with true as SetBitmap's second argument, and
 * shows the window. The tests check the normal and embossed disabled images built from that
 * picture, and that the button sizes itself only to its first picture. They also check how
 * presses, drags and releases click or fail to click, which keys click and when, and the tool tip
 * text.
 */
#include "ui/controls/ImageButton.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 3 x 1 picture: black (transparent), white, red.
QImage ThreePixels()
{
    // RGB32 has no alpha channel, so the black pixel shows the face only because the button treats
    // black as transparent, which the first test checks.
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(255, 255, 255));
    picture.setPixel(2, 0, qRgb(255, 0, 0));
    return picture;
}

struct ButtonFixture : ::testing::Test {
    ButtonFixture()
    {
        window.resize(100, 60);
        QPalette palette = button.palette();
        palette.setColor(QPalette::Button, QColor(240, 240, 240));
        button.setPalette(palette);
        button.move(10, 10);
        EXPECT_TRUE(button.SetBitmap(ThreePixels(), true));
        window.show();
    }
    QWidget window;
    ClImageButton button{&window};
};

TEST_F(ButtonFixture, BlackIsTransparentAndTheDisabledImageIsEmbossedGrey)
{
    const QRgb face = qRgb(240, 240, 240);
    const QImage& normal = button.NormalImage();
    // The 3 x 1 picture sits inside a one-pixel border, so picture pixel x lands at (x + 1, 1).
    // The black pixel at (1, 1) and the border at (0, 0) both show the face, 240.
    ASSERT_EQ(normal.size(), QSize(5, 3));
    EXPECT_EQ(normal.pixel(1, 1), face);
    EXPECT_EQ(normal.pixel(2, 1), qRgb(255, 255, 255));
    EXPECT_EQ(normal.pixel(3, 1), qRgb(255, 0, 0));
    EXPECT_EQ(normal.pixel(0, 0), face);

    // Base level 240 / 2 + 32 = 152; white gives 235, red (85) gives 179.
    const QImage& disabled = button.DisabledImage();
    // In the disabled image the black pixel still shows the face rather than an embossed grey.
    EXPECT_EQ(disabled.pixel(1, 1), face);
    EXPECT_EQ(disabled.pixel(2, 1), qRgb(235, 235, 235));
    EXPECT_EQ(disabled.pixel(3, 1), qRgb(179, 179, 179));
    // The highlight one pixel down and right of the red pixel, in the border.
    EXPECT_EQ(disabled.pixel(4, 2), qRgb(255, 255, 255));
    // The border pixel under the black pixel stays the face, so the highlight is drawn only below
    // and right of coloured pixels.
    EXPECT_EQ(disabled.pixel(1, 2), face);
}

TEST_F(ButtonFixture, SizedOnceToThePictureKeepingItsCorner)
{
    // The button keeps its top-left corner at (10, 10) and is 11 x 9 for the 5 x 3 image. A later,
    // larger picture leaves that size as it is, and SetBitmap returns false for an empty image or
    // a resource that does not exist.
    EXPECT_EQ(button.geometry(), QRect(10, 10, 11, 9));
    QImage larger(10, 10, QImage::Format_RGB32);
    larger.fill(Qt::red);
    EXPECT_TRUE(button.SetBitmap(larger, false));
    EXPECT_EQ(button.size(), QSize(11, 9));
    EXPECT_FALSE(button.SetBitmap(QImage(), false));
    EXPECT_FALSE(button.SetBitmap(QStringLiteral(":/no/such/picture.png"), false));
}

TEST_F(ButtonFixture, AMouseClickCountsOnlyWhenReleasedOnTheButton)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);

    // The button is 11 x 9, so (40, 40) is outside it: a release there clears the down state
    // without a click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_TRUE(button.isDown());
    QTest::mouseMove(&button, QPoint(40, 40));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(40, 40));
    EXPECT_FALSE(button.isDown());
    EXPECT_EQ(clicks.count(), 1);

    // A disabled button ignores the click entirely.
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ButtonFixture, ThePushedLookLastsUntilTheReleaseWhereverThePointerGoes)
{
    // The frame's top-left corner: the shadow colour while sunken, the light one when raised.
    const auto corner = [this] { return button.grab().toImage().pixelColor(0, 0); };
    const QColor raised = corner();
    QSignalSpy clicks(&button, &QAbstractButton::clicked);

    // The sunken look holds while the pointer leaves the button, comes back, and goes to negative
    // coordinates. A release outside raises the button again without a click.
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(4, 4));
    const QColor sunken = corner();
    QTest::mouseMove(&button, QPoint(40, 40));
    EXPECT_TRUE(button.IsPushed());
    EXPECT_EQ(corner(), sunken);
    QTest::mouseMove(&button, QPoint(4, 4));
    EXPECT_EQ(corner(), sunken);
    QTest::mouseMove(&button, QPoint(-20, 30));
    EXPECT_EQ(corner(), sunken);
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(-20, 30));

    EXPECT_NE(sunken, raised);
    EXPECT_FALSE(button.IsPushed());
    EXPECT_EQ(corner(), raised);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(ButtonFixture, EnterClicksOnEveryKeyDownAndSpaceOnRelease)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    button.setFocus();
    // The autorepeat flag is set on the repeat event; each Return key-down clicks, repeats
    // included, for 3 clicks, and the release adds none. Space clicks only when it is released,
    // making 4.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(&button, &press);
    QApplication::sendEvent(&button, &repeat);
    QApplication::sendEvent(&button, &repeat);
    EXPECT_EQ(clicks.count(), 3);
    QTest::keyRelease(&button, Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 3);

    QTest::keyPress(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 3);
    QTest::keyRelease(&button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 4);
}

TEST_F(ButtonFixture, TheToolTipEndsInABlank)
{
    button.SetToolTip(QStringLiteral("Include Filter"));
    // SetToolTip appends one trailing blank to the text it is given.
    EXPECT_EQ(button.toolTip(), QStringLiteral("Include Filter "));
}

} // namespace

TEST_F(ButtonFixture, AfterAClickADragWithTheButtonHeldNeitherSinksNorClicksIt)
{
    QSignalSpy clicks(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(4, 4));
    // A drag whose press went to another widget, say a popup that closed,
    // can still reach the button under the pointer.
    const QPointF onButton(4, 4);
    // The move event reports the left button held although the button saw no press for it. It must
    // neither sink the button nor turn the next release into a second click, so the count stays 1.
    QMouseEvent drag(QEvent::MouseMove, onButton, button.mapToGlobal(onButton), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&button, &drag);
    EXPECT_FALSE(button.isDown());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(4, 4));
    EXPECT_EQ(clicks.count(), 1);
}
