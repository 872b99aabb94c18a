// The ribbon as the user sees it in the window: menu buttons that look pressed
// only while their menu is open, and labels that are never cut once they fit.

#include "ui/app/StartedApp.h"
#include "ui/frame/MainFrame.h"
#include "ui/frame/RibbonStatusBar.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonButton.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/NextMenu.h"
#include "ui/support/Screenshot.h"

#include <QAction>
#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

constexpr int kGateMs = 60000;

// What the style is told when it draws the button.
QStyle::State DrawnState(const QToolButton& button)
{
    struct Access : QToolButton {
        static void Init(const QToolButton& shown, QStyleOptionToolButton* option)
        {
            (shown.*(&Access::initStyleOption))(option);
        }
    };
    QStyleOptionToolButton option;
    Access::Init(button, &option);
    return option.state;
}

bool LooksPressed(const QToolButton& button)
{
    return DrawnState(button) & (QStyle::State_Sunken | QStyle::State_On);
}

bool LooksHovered(const QToolButton& button)
{
    return DrawnState(button) & QStyle::State_MouseOver;
}

// The enter events Qt sends `widget` and the widgets it lies in when a dialog
// closes over it under X, without Qt's record of the widget under the pointer
// moving to it (the offscreen platform sends no such events).
void EnterAsQtDoesAfterTheDialog(QWidget& widget, const QPoint& global)
{
    std::vector<QWidget*> chain;
    for (QWidget* inner = &widget; inner; inner = inner->parentWidget())
        chain.insert(chain.begin(), inner);
    for (QWidget* entered : chain) {
        if (entered->underMouse())
            continue;
        entered->setAttribute(Qt::WA_UnderMouse);
        const QPointF local = entered->mapFromGlobal(global);
        QEnterEvent enter(local, local, global);
        QApplication::sendEvent(entered, &enter);
    }
}

// Chooses the item of a given text in the next menu shown (none: closes the
// menu with Escape), and records how the button looked while it was open.
struct MenuChooser {
    MenuChooser(QToolButton& button, const QString& item)
        : next([this, &button, item](QMenu& menu) {
              pressedWhileOpen = LooksPressed(button);
              for (QAction* action : menu.actions()) {
                  if (!item.isEmpty() && action->text() == item) {
                      const QPoint at = menu.actionGeometry(action).center();
                      QTest::mouseMove(&menu, at);
                      QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
                      return;
                  }
              }
              QTest::keyClick(&menu, Qt::Key_Escape);
          })
    {
    }

    std::optional<bool> pressedWhileOpen;
    NextMenu next;
};

class RibbonLookTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(started.Start()); }

    ClMainFrame& Frame() { return started.Frame(); }

    void ResizeFrame(int width, int height)
    {
        Frame().resize(width, height);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        Frame().layout()->activate();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

    // The visible button of the ribbon whose text (key tip and line break
    // aside) reads `text`.
    QToolButton* RibbonButton(const QString& text)
    {
        for (QToolButton* button : Frame().Ribbon()->findChildren<QToolButton*>()) {
            QString shown = button->text();
            shown.remove(u'&');
            if (button->isVisible() && shown.simplified() == text)
                return button;
        }
        return nullptr;
    }

    StartedApp started;
};

struct MenuCase {
    const char* button;
    const char* item; // empty: the menu is closed with Escape
};

const MenuCase kMenuCases[] = {
    {"Options", "Settings"},
    {"Cleanup", ""},
    {"Export", ""},
    {"Style", ""},
};

TEST_F(RibbonLookTest, AMenuButtonLooksPressedOnlyWhileItsMenuIsOpen)
{
    ResizeFrame(600, 560);
    ModalDriver driver;
    driver.ThenEvery([](QDialog& dialog) { dialog.reject(); });
    QWidget* away = Frame().centralWidget();
    for (const MenuCase& menuCase : kMenuCases) {
        QToolButton* button = RibbonButton(QString::fromLatin1(menuCase.button));
        ASSERT_NE(button, nullptr) << menuCase.button;
        ASSERT_NE(button->menu(), nullptr) << menuCase.button;
        QTest::mouseMove(button);
        EXPECT_TRUE(LooksHovered(*button)) << menuCase.button;
        {
            MenuChooser chooser(*button, QString::fromLatin1(menuCase.item));
            QTest::mouseClick(button, Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !button->menu()->isVisible() && !QApplication::activeModalWidget(); },
                                        kGateMs));
            EXPECT_EQ(chooser.pressedWhileOpen, std::optional<bool>(true)) << menuCase.button;
        }
        QTest::mouseMove(away, away->rect().center());
        QApplication::processEvents();
        EXPECT_FALSE(LooksPressed(*button)) << menuCase.button;
        EXPECT_FALSE(LooksHovered(*button)) << menuCase.button;
    }
    SaveScreenshot(*Frame().Ribbon(), "ribbon-after-menus");
}

// The File menu's Open... is chosen at a point over Multi-Add and the dialog
// is closed with Escape. Under X, Qt then enters Multi-Add while its own record
// of the widget under the pointer still names the closed menu, so the pointer
// leaving Multi-Add is never told to it. Once the pointer has gone, Multi-Add
// must keep neither its hover look nor its prompt on the status bar.
TEST_F(RibbonLookTest, NoHoverLookStaysOnAButtonADialogClosedOver)
{
    ResizeFrame(900, 560);
    ModalDriver driver;
    driver.ThenEvery([](QDialog& dialog) { dialog.reject(); });
    QToolButton* multiAdd = RibbonButton(QStringLiteral("Multi-Add"));
    ASSERT_NE(multiAdd, nullptr);
    QToolButton* file = Frame().Ribbon()->ApplicationButton();
    const QPoint onMultiAdd = multiAdd->mapToGlobal(multiAdd->rect().center());
    {
        NextMenu next([&](QMenu& menu) {
            for (QAction* action : menu.actions()) {
                if (action->text() != QStringLiteral("&Open..."))
                    continue;
                menu.move(onMultiAdd - menu.actionGeometry(action).center());
                const QPoint at = menu.mapFromGlobal(onMultiAdd);
                QTest::mouseMove(&menu, at);
                QTest::mouseClick(&menu, Qt::LeftButton, {}, at);
            }
        });
        QTest::mouseClick(file, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return driver.DialogsAnswered() == 1 && !QApplication::activeModalWidget(); }, kGateMs));
    }
    EnterAsQtDoesAfterTheDialog(*multiAdd, onMultiAdd);
    ASSERT_TRUE(LooksHovered(*multiAdd));
    ASSERT_EQ(Frame().RibbonStatusBar()->ReadyText().toStdString(), multiAdd->statusTip().toStdString());

    QWidget* away = Frame().centralWidget();
    QTest::mouseMove(away, away->rect().center());
    QApplication::processEvents();
    EXPECT_FALSE(LooksHovered(*multiAdd));
    EXPECT_EQ(Frame().RibbonStatusBar()->ReadyText().toStdString(), "Ready.");
    SaveScreenshot(*Frame().Ribbon(), "ribbon-after-dialog-over-button");
}

TEST_F(RibbonLookTest, NoLabelThatFitsIsCutAfterTheWindowChangesWidth)
{
    const int height = 560;
    const std::pair<int, int> resizes[] = {{700, 1000}, {1270, 1000}, {500, 1270}, {1000, 700}};
    for (const auto& [from, to] : resizes) {
        ResizeFrame(from, height);
        ResizeFrame(to, height);
        for (const ClRibbonButton* button : Frame().Ribbon()->findChildren<ClRibbonButton*>()) {
            if (!button->isVisible())
                continue;
            EXPECT_GE(button->width(), button->sizeHint().width())
                << button->Label().toStdString() << " from " << from << " to " << to;
        }
    }
    SaveScreenshot(*Frame().Ribbon(), "ribbon-widened");
}

} // namespace
