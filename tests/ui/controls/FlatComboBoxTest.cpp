#include "ui/controls/FlatComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(FlatComboBox, BlueTextWhileInactiveAndBlackWhileFocused)
{
    QWidget window;
    ClFlatComboBox units(&window);
    QLineEdit other(&window);
    other.move(0, 40);
    units.addItems({"B", "KB", "MB"});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();

    other.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
    EXPECT_FALSE(units.IsActive());
    EXPECT_EQ(units.TextColor(), QColor(0, 0, 255));
    // The flat look: the field's white with a blue "B" somewhere in it.
    const QImage flat = units.grab().toImage();
    bool blue = false;
    for (int x = 0; x < flat.width() / 2; ++x) {
        const QColor pixel = flat.pixelColor(x, flat.height() / 2);
        blue = blue || (pixel.blue() > 200 && pixel.red() < 80);
    }
    EXPECT_TRUE(blue);

    units.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return units.hasFocus(); }));
    EXPECT_TRUE(units.IsActive());
    EXPECT_EQ(units.TextColor(), QColor(0, 0, 0));
    EXPECT_EQ(units.palette().color(QPalette::Text), QColor(0, 0, 0));
}

// The left half of the box, inside its frame: the field and the text on it.
int PixelsNear(const QImage& image, const QColor& colour)
{
    int near = 0;
    for (int x = 3; x < image.width() / 2; ++x) {
        for (int y = 3; y < image.height() - 3; ++y) {
            const QColor pixel = image.pixelColor(x, y);
            near += std::abs(pixel.red() - colour.red()) + std::abs(pixel.green() - colour.green()) +
                    std::abs(pixel.blue() - colour.blue()) < 40;
        }
    }
    return near;
}

int MeanLightness(const QImage& image)
{
    long sum = 0;
    long count = 0;
    for (int x = 3; x < image.width() / 2; ++x) {
        for (int y = 3; y < image.height() - 3; ++y, ++count)
            sum += image.pixelColor(x, y).lightness();
    }
    return int(sum / count);
}

struct LookCase {
    const char* name;
    QRgb base, text, link, button;
    // What the box shows: its text at rest and while focused, on its field.
    QRgb restingText, activeText, field;
};

// On a light look the box keeps its own white field, blue at rest and black
// while focused, also on a dark button face; on a dark look the white field
// would stand alone among dark ones, so it takes the look's field colour with
// the look's link blue at rest and the look's text while focused. The look is
// changed while the box is shown, as the Style menu does.
TEST(FlatComboBox, TheFieldIsWhiteOnALightLookAndTheLooksOwnOnADarkOne)
{
    const LookCase cases[] = {
        {"light", 0xffffff, 0x15283f, 0x3a78c8, 0xeaf1fa, 0x0000ff, 0x000000, 0xffffff},
        {"light with a dark button face", 0xffffff, 0x101010, 0x3a78c8, 0x454545, 0x0000ff, 0x000000, 0xffffff},
        {"dark", 0x232323, 0xf0f0f0, 0x8ab8f0, 0x454545, 0x8ab8f0, 0xf0f0f0, 0x232323},
    };
    const QPalette before = QApplication::palette();
    for (const LookCase& look : cases) {
        SCOPED_TRACE(look.name);
        QWidget window;
        ClFlatComboBox units(&window);
        QLineEdit other(&window);
        other.move(0, 40);
        units.addItems({"KB", "MB"});
        units.resize(80, units.sizeHint().height());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QPalette palette = before;
        palette.setColor(QPalette::Base, look.base);
        palette.setColor(QPalette::Text, look.text);
        palette.setColor(QPalette::Link, look.link);
        palette.setColor(QPalette::Button, look.button);
        QApplication::setPalette(palette);
        QApplication::processEvents(); // the widgets hear of the new palette by a posted event
        EXPECT_EQ(units.view()->palette().color(QPalette::Base), QColor(look.field)) << "the list follows the look";

        other.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return other.hasFocus(); }));
        EXPECT_EQ(units.TextColor(), QColor(look.restingText));
        EXPECT_EQ(units.BackgroundColor(), QColor(look.field));
        const QImage resting = units.grab().toImage();
        EXPECT_NEAR(MeanLightness(resting), QColor(look.field).lightness(), 40) << "at rest";
        EXPECT_GT(PixelsNear(resting, look.restingText), 3) << "at rest";

        units.setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return units.hasFocus(); }));
        EXPECT_EQ(units.TextColor(), QColor(look.activeText));
        const QImage active = units.grab().toImage();
        // The style shades the focused face a little.
        EXPECT_NEAR(MeanLightness(active), QColor(look.field).lightness(), 40) << "focused";
        EXPECT_GT(PixelsNear(active, look.activeText), 3) << "focused";
        QApplication::setPalette(before);
    }
}

} // namespace
