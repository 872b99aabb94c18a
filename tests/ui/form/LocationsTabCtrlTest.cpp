// The folder pages on their own: filling and reading back, the current list,
// the buttons' enable rules and the protect page's checks.

#include "ui/controls/CheckBoxPainter.h"
#include "ui/controls/ImageButton.h"
#include "ui/form/LocationsPage.h"
#include "ui/form/LocationsTabCtrl.h"
#include "ui/frame/ApplicationLook.h"
#include "ui/support/Screenshot.h"

#include <QListWidget>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Folders = std::vector<std::string>;

class LocationsTabCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tabs.CreatePages();
        tabs.FillLists({"/a/", "/b/", "/c/"}, {"/x/"}, {"/usr/", "/home/me/keep/"}, {"/usr/", "/etc/", "/tmp/"});
        tabs.resize(500, 220);
        tabs.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&tabs));
    }

    CLocationsTabCtrl tabs;
};

TEST_F(LocationsTabCtrlTest, PagesHaveTheirLabelsAndTheFirstIsShown)
{
    ASSERT_EQ(tabs.count(), 3);
    EXPECT_EQ(tabs.tabText(0), "Include Folders In Scan");
    EXPECT_EQ(tabs.tabText(1), "Exclude Folders From Scan");
    EXPECT_EQ(tabs.tabText(2), "Protect (System) Folders From Scan");
    EXPECT_EQ(tabs.GetCurrentPage(), 0);
    tabs.CreatePages();
    EXPECT_EQ(tabs.count(), 3);
    tabs.IncludeTab()->SetSel(1);
    SaveScreenshot(tabs, "locations-include");
    tabs.setCurrentIndex(2);
    SaveScreenshot(tabs, "locations-protect");
}

// A page switched to after a resize shows at once at the new size: it fills
// the area under the tabs, its list reaches across it and its buttons stand at
// the right edge, as far in as on the page shown at the first size.
TEST_F(LocationsTabCtrlTest, APageSwitchedToAfterAResizeShowsAtOnceAtTheNewSize)
{
    const auto rightGap = [](const ClLocationsPage& page) {
        return page.width() - page.GetButton(ClLocationsPage::Add)->geometry().right();
    };
    const int designGap = rightGap(*tabs.IncludeTab());
    const QRect designList = tabs.IncludeTab()->List()->geometry();
    const int designListGap = tabs.IncludeTab()->width() - designList.right();
    int index = 0;
    for (const QSize size : {QSize(640, 300), QSize(420, 200), QSize(700, 260)}) {
        tabs.resize(size);
        index = (index + 1) % tabs.count();
        tabs.setCurrentIndex(index);
        // What the next paint shows, before any other event is handled.
        const auto* page = static_cast<const ClLocationsPage*>(tabs.currentWidget());
        const QRect area = page->parentWidget()->contentsRect();
        SCOPED_TRACE(testing::Message() << size.width() << " x " << size.height() << ", page " << index);
        EXPECT_TRUE(page->isVisible());
        EXPECT_EQ(page->geometry(), area);
        EXPECT_GT(area.width(), size.width() - 20);
        EXPECT_EQ(rightGap(*page), designGap);
        const QRect list = page->List()->geometry();
        EXPECT_EQ(list.left(), designList.left());
        EXPECT_EQ(area.width() - list.right(), designListGap);
    }
    SaveScreenshot(tabs, "locations-after-resize");
}

TEST_F(LocationsTabCtrlTest, ArrowKeysWalkTheTabsAndAClickFocusesThePageList)
{
    tabs.activateWindow();
    tabs.tabBar()->setFocus();
    QTest::keyClick(tabs.tabBar(), Qt::Key_Right);
    QTest::keyClick(tabs.tabBar(), Qt::Key_Right);
    EXPECT_EQ(tabs.GetCurrentPage(), 2);
    EXPECT_TRUE(tabs.tabBar()->hasFocus());
    QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(0).center());
    EXPECT_EQ(tabs.GetCurrentPage(), 0);
    EXPECT_TRUE(tabs.IncludeTab()->List()->hasFocus());
}

TEST_F(LocationsTabCtrlTest, CollectGivesBackWhatWasFilledWithAProtectedFolderOutsideTheDefaultsKept)
{
    Folders include, exclude, protect;
    tabs.CollectLists(include, exclude, protect);
    EXPECT_EQ(include, (Folders{"/a/", "/b/", "/c/"}));
    EXPECT_EQ(exclude, (Folders{"/x/"}));
    EXPECT_EQ(protect, (Folders{"/usr/", "/home/me/keep/"}));
    QListWidget* list = tabs.ProtectTab()->List();
    ASSERT_EQ(list->count(), 4);
    EXPECT_EQ(list->item(3)->text(), "/home/me/keep/");
    EXPECT_EQ(list->item(3)->checkState(), Qt::Checked);
}

TEST_F(LocationsTabCtrlTest, TheCurrentListFollowsThePage)
{
    EXPECT_TRUE(tabs.IsInCurrentList("/b/"));
    EXPECT_FALSE(tabs.IsInCurrentList("/B/"));
    tabs.setCurrentIndex(1);
    EXPECT_EQ(tabs.GetCurrentPage(), 1);
    EXPECT_EQ(tabs.GetCurrentListItems(), (Folders{"/x/"}));
    tabs.setCurrentIndex(2);
    EXPECT_EQ(tabs.GetCurrentListCount(), 0);
    EXPECT_EQ(tabs.GetCurrentListSel(), -1);
    EXPECT_FALSE(tabs.IsInCurrentList("/usr/"));
    tabs.AddToCurrentList("/new/");
    EXPECT_FALSE(tabs.ClearCurrentList());
    EXPECT_EQ(tabs.ProtectTab()->GetCount(), 4);
}

TEST_F(LocationsTabCtrlTest, ButtonsFollowRunStateAndSelection)
{
    using B = ClLocationsPage;
    struct Case {
        int state;
        int sel;
        bool up, down, add, remove;
    };
    const Case cases[] = {
        {0, -1, false, true, true, false}, {0, 0, false, true, true, true},    {0, 1, true, true, true, true},
        {0, 2, true, false, true, true},   {1, 1, false, false, false, false}, {2, 1, false, false, false, false},
    };
    ClLocationsPage* page = tabs.IncludeTab();
    for (const Case& c : cases) {
        page->SetSel(c.sel);
        tabs.SetScanning(c.state);
        SCOPED_TRACE(testing::Message() << "state " << c.state << " sel " << c.sel);
        EXPECT_EQ(page->GetButton(B::MoveUp)->isEnabled(), c.up);
        EXPECT_EQ(page->GetButton(B::MoveDown)->isEnabled(), c.down);
        EXPECT_EQ(page->GetButton(B::Add)->isEnabled(), c.add);
        EXPECT_EQ(page->GetButton(B::Remove)->isEnabled(), c.remove);
        EXPECT_EQ(tabs.ProtectTab()->List()->isEnabled(), c.state == 0);
        EXPECT_FALSE(tabs.ProtectTab()->GetButton(B::Add)->isEnabled());
        EXPECT_TRUE(page->List()->isEnabled());
    }
    EXPECT_TRUE(page->GetButton(B::Add)->toolTip().startsWith("Adds folder to the list"));
    EXPECT_TRUE(page->GetButton(B::Clear)->isHidden());
}

TEST_F(LocationsTabCtrlTest, MovesKeepTheSelectionOnTheMovedFolder)
{
    EXPECT_FALSE(tabs.MoveCurrentItemUp());
    tabs.SetCurrentListSel(0);
    EXPECT_FALSE(tabs.MoveCurrentItemUp());
    EXPECT_TRUE(tabs.MoveCurrentItemDown());
    EXPECT_EQ(tabs.GetCurrentListItems(), (Folders{"/b/", "/a/", "/c/"}));
    EXPECT_EQ(tabs.GetCurrentListSel(), 1);
    tabs.SetCurrentListSel(2);
    EXPECT_FALSE(tabs.MoveCurrentItemDown());
}

TEST_F(LocationsTabCtrlTest, ARefillTellsNothingAndSpaceOnAProtectRowTellsAtOnce)
{
    QSignalSpy spy(tabs.ProtectTab(), &ClLocationsProtectTab::ProtectListChanged);
    tabs.FillLists({}, {}, {"/etc/"}, {"/usr/", "/etc/"});
    EXPECT_EQ(spy.count(), 0);
    tabs.setCurrentIndex(2);
    QListWidget* list = tabs.ProtectTab()->List();
    list->setFocus();
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(spy.count(), 1);
    Folders include, exclude, protect;
    tabs.CollectLists(include, exclude, protect);
    EXPECT_EQ(protect, (Folders{"/usr/", "/etc/"}));
}

// The protect rows carry the program's own check box, framed in blue with a
// green tick, also on a dark list whose style draws a box barely darker than
// the rows; a click on the box still toggles it.
TEST_F(LocationsTabCtrlTest, ProtectRowsShowTheProgramsOwnCheckBoxAndAClickOnItToggles)
{
    QPalette dark = tabs.palette();
    dark.setColor(QPalette::Base, QColor(35, 35, 35));
    dark.setColor(QPalette::Text, QColor(240, 240, 240));
    tabs.setPalette(dark);
    tabs.setCurrentIndex(2);
    QListWidget* list = tabs.ProtectTab()->List();
    const QImage rows = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto count = [&rows](const QColor& colour, int rowTop, int rowBottom) {
        int found = 0;
        for (int y = std::max(0, rowTop); y < std::min(rows.height(), rowBottom); ++y) {
            for (int x = 0; x < rows.width(); ++x)
                found += rows.pixelColor(x, y) == colour;
        }
        return found;
    };
    const QRect checked = list->visualItemRect(list->item(0));
    const QRect unchecked = list->visualItemRect(list->item(1));
    const qreal scale = rows.devicePixelRatio();
    const auto top = [scale](const QRect& r) { return int(r.top() * scale); };
    const auto bottom = [scale](const QRect& r) { return int((r.bottom() + 1) * scale); };
    EXPECT_GT(count(kCheckBoxFrameColor, top(checked), bottom(checked)), 20);
    EXPECT_GT(count(kCheckMarkColor, top(checked), bottom(checked)), 10);
    EXPECT_GT(count(kCheckBoxFrameColor, top(unchecked), bottom(unchecked)), 20);
    EXPECT_EQ(count(kCheckMarkColor, top(unchecked), bottom(unchecked)), 0);
    // Each box keeps clear of its row's edges, so neighbouring boxes never touch.
    for (const QRect& row : {checked, unchecked}) {
        EXPECT_EQ(count(kCheckBoxFrameColor, top(row), top(row) + 1), 0);
        EXPECT_EQ(count(kCheckBoxFrameColor, bottom(row) - 1, bottom(row)), 0);
    }
    SaveScreenshot(tabs, "locations-protect-dark");

    QSignalSpy spy(tabs.ProtectTab(), &ClLocationsProtectTab::ProtectListChanged);
    const QStyleOptionViewItem option = [&] {
        QStyleOptionViewItem o;
        o.initFrom(list);
        o.rect = unchecked;
        o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        return o;
    }();
    const QRect box = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(spy.count(), 1);
}

// The colour at the right end of a row, clear of its text: the list's paper
// unless the row is drawn marked.
QColor RowEndColour(QListWidget& list, int row)
{
    const QImage shown = list.viewport()->grab().toImage();
    const QRect rect = list.visualItemRect(list.item(row));
    const qreal scale = shown.devicePixelRatio();
    return shown.pixelColor(int((rect.right() - 4) * scale), int(rect.center().y() * scale));
}

// Within a shade: the style may blend a colour a little into its gradient.
bool IsShadeOf(const QColor& shown, const QColor& colour)
{
    constexpr int kShade = 16;
    return std::abs(shown.red() - colour.red()) <= kShade && std::abs(shown.green() - colour.green()) <= kShade &&
           std::abs(shown.blue() - colour.blue()) <= kShade;
}

// In the looks that draw the current row as a bar, a folder list shows a row
// marked only while it is selected: not after the tabs were switched with the
// mouse (the list then gets the focus with nothing selected), nor after the
// selection was taken away with Ctrl and a click. The first Down key after a
// switch selects the first folder.
TEST(LocationsPageSelection, ARowLooksSelectedOnlyWhileItIs)
{
    for (const int look : {215, 218, 216, 217}) {
        SCOPED_TRACE(testing::Message() << "look " << look);
        ApplyApplicationLook(look);
        CLocationsTabCtrl tabs;
        tabs.CreatePages();
        tabs.FillLists({"/a/", "/b/"}, {"/x/"}, {}, {"/usr/"});
        tabs.resize(500, 220);
        tabs.show();
        tabs.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
        QTabBar& bar = *tabs.findChild<QTabBar*>();
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(1).center());
        QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(0).center());
        ClLocationsPage& page = *tabs.IncludeTab();
        QListWidget& list = *page.List();
        ASSERT_TRUE(list.hasFocus());
        const QColor paper = list.palette().color(QPalette::Active, QPalette::Base);
        const QColor marked = list.palette().color(QPalette::Active, QPalette::Highlight);
        EXPECT_EQ(page.GetSel(), -1);
        EXPECT_FALSE(page.GetButton(ClLocationsPage::Remove)->isEnabled());
        EXPECT_TRUE(IsShadeOf(RowEndColour(list, 0), paper)) << "after switching the tabs";
        SaveScreenshot(tabs, "locations-after-switch");

        QTest::keyClick(&list, Qt::Key_Down);
        EXPECT_EQ(page.GetSel(), 0) << "the first Down goes to the first folder";
        EXPECT_TRUE(IsShadeOf(RowEndColour(list, 0), marked));

        const QPoint first = list.visualItemRect(list.item(0)).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, first);
        EXPECT_EQ(page.GetSel(), -1);
        EXPECT_TRUE(IsShadeOf(RowEndColour(list, 0), paper)) << "after Ctrl and a click took the selection away";
    }
    ApplyApplicationLook(kDefaultApplicationLook);
}

TEST(LocationsPage, AFolderNameThatIsNotUtf8GoesBackUnchanged)
{
    CLocationsTabCtrl tabs;
    const std::string odd = std::string("/data/caf\xE9/", 11);
    tabs.FillLists({odd}, {}, {}, {});
    Folders include, exclude, protect;
    tabs.CollectLists(include, exclude, protect);
    ASSERT_EQ(include.size(), 1u);
    EXPECT_EQ(include[0], odd);
    EXPECT_TRUE(tabs.IsInCurrentList(odd));
}

} // namespace
