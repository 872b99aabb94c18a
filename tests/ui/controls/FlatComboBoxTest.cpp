#include "ui/controls/FlatComboBox.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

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

// On a look whose button face is dark, the focused box still shows black text
// on white.
TEST(FlatComboBox, FocusedBoxShowsBlackOnWhiteWhateverTheLook)
{
    QWidget window;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Button, QColor(69, 69, 69));
    dark.setColor(QPalette::Window, QColor(53, 53, 53));
    dark.setColor(QPalette::ButtonText, QColor(240, 240, 240));
    window.setPalette(dark);
    ClFlatComboBox units(&window);
    units.addItems({"KB", "MB"});
    units.resize(80, units.sizeHint().height());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    units.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return units.hasFocus(); }));
    const QImage face = units.grab().toImage();
    int light = 0;
    int black = 0;
    int all = 0;
    for (int x = 4; x < face.width() / 2; ++x) {
        for (int y = 3; y < face.height() - 3; ++y) {
            const QColor pixel = face.pixelColor(x, y);
            light += pixel.lightness() > 230;
            black += pixel.lightness() < 40;
            ++all;
        }
    }
    EXPECT_GT(light, all / 2) << "the face is the active background";
    EXPECT_GT(black, 5) << "the text is the active text colour";
}

} // namespace
