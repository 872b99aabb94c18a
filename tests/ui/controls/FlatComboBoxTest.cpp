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

} // namespace
