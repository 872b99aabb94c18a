// Message boxes on small screens: a very long word and thousands of lines still
// give a box inside the screen, OK in it and taken with Enter, the text plain
// and the whole of it under the details.

#include "ui/controls/PlainMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"
#include "ui/support/SmallScreens.h"

#include <QAbstractButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The name labels the trace and forms part of the screenshot file names.
struct LongText {
    const char* name;
    QString text;
};

// There are three texts: one word of 100000 characters, the same word followed by a reason on its
// own line, and 5000 short lines.
std::vector<LongText> LongTexts()
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return {{"LongWord", QStringLiteral("Unable to open /") + QString(100000, u'x') + QStringLiteral(".")},
            {"LongWordAndItsReason",
             QStringLiteral("Unable to open the configuration file /") + QString(100000, u'x') +
                 QStringLiteral(".\nFile name too long")},
            {"ManyLines", lines.join(u'\n')}};
}

// The box's frame must lie inside the screen's available area, and the OK button must be visible
// with its global rectangle inside that area too.
void ExpectInsideTheScreen(QMessageBox& box)
{
    const QRect screen = box.screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box.frameGeometry()))
        << "box " << box.frameGeometry().width() << " x " << box.frameGeometry().height() << " at "
        << box.frameGeometry().x() << ", " << box.frameGeometry().y();
    const QAbstractButton* ok = box.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isVisible());
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
}

// The details button is taken to be the only button with ActionRole; nullptr comes back when there
// is none.
QAbstractButton* DetailsButton(QMessageBox& box)
{
    for (QAbstractButton* button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::ActionRole)
            return button;
    }
    return nullptr;
}

TEST(PlainMessageBoxOnSmallScreen, ALongTextGivesABoxInsideTheScreen)
{
    KELVARON_ON_SMALL_SCREEN_ONLY();
    for (const LongText& shown : LongTexts()) {
        SCOPED_TRACE(shown.name);
        ModalDriver driver;
        // The step runs while the modal box is open. Return then closes it with OK, which is the
        // result ShowPlainMessage must give.
        driver.Then([&](QDialog& dialog) {
            auto& box = static_cast<QMessageBox&>(dialog);
            EXPECT_EQ(box.textFormat(), Qt::PlainText);
            EXPECT_EQ(box.detailedText(), shown.text);
            // The box still says what happened: the text's start is shown.
            EXPECT_TRUE(box.text().startsWith(shown.text.left(10))) << box.text().left(40).toStdString();
            ExpectInsideTheScreen(box);
            const std::string name = std::string("message-") + shown.name + "-" + CurrentSmallScreen()->name;
            SaveScreenshot(box, name.c_str());
            QAbstractButton* details = DetailsButton(box);
            ASSERT_NE(details, nullptr);
            details->click();
            ExpectInsideTheScreen(box);
            SaveScreenshot(box, (name + "-details").c_str());
            // The key goes to the focus widget when there is one, otherwise to the box itself.
            QTest::keyClick(box.focusWidget() ? box.focusWidget() : &box, Qt::Key_Return);
        });
        EXPECT_EQ(ShowPlainMessage(nullptr, shown.text, QMessageBox::Warning), QMessageBox::Ok);
        EXPECT_TRUE(driver.AllStepsRan());
    }
}

TEST(PlainMessageBox, ALongTextFitsOnSmallScreens)
{
    // Each entry of kSmallScreens runs the PlainMessageBoxOnSmallScreen tests through
    // PassOnSmallScreen, and each must pass.
    for (const SmallScreen& screen : kSmallScreens)
        EXPECT_TRUE(PassOnSmallScreen(screen, "PlainMessageBoxOnSmallScreen.*"));
}

TEST(PlainMessageBox, ATextThatFitsIsShownWhole)
{
    const QFontMetrics metrics(QApplication::font());
    const QString text = QStringLiteral("Unable to open 3 files.\n\nThere is no program to open these files:\n") +
        QStringLiteral("/home/me/a <b>.txt\n/home/me/b.txt\n/home/me/c.txt");
    // A text that fits within 640 by 400 comes back unchanged, its "<b>" kept as plain characters.
    EXPECT_EQ(FitMessageText(text, metrics, QSize(640, 400)), text);
}

} // namespace
