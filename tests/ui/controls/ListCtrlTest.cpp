// The check-box list on the offscreen platform: clicks, Space, disabled rows,
// header boxes and the painted cells.

#include "ui/controls/HeaderCtrl.h"
#include "ui/controls/ListCtrl.h"
#include "ui/controls/ListCtrlDelegate.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// What the window system delivers for a double click: press, release, press,
// double click, release.
void DoubleClick(QWidget* widget, QPoint point)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, point);
    QTest::mousePress(widget, Qt::LeftButton, {}, point);
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, point, widget->mapToGlobal(point), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &doubleClick);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, point);
}

// Three columns ("Name", "Keep", "Done"), `rows` rows named "row N".
class ListCtrlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.resize(420, 200);
        list.InsertColumn(0, "Name", Qt::AlignLeft, 120);
        list.InsertColumn(1, "Keep", Qt::AlignLeft, 120);
        list.InsertColumn(2, "Done", Qt::AlignLeft, 150);
        for (int row = 0; row < 4; ++row) {
            list.InsertItem(row);
            list.SetItemText(row, 0, QString("row %1").arg(row));
        }
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    QPoint CellPoint(int row, int column, bool onBox) const
    {
        QRect rect;
        list.GetSubItemRect(row, column, rect);
        // The box sits 9 pixels in from the left when the cell has text.
        return onBox ? QPoint(rect.left() + 12, rect.center().y()) : QPoint(rect.right() - 10, rect.center().y());
    }

    ClListCtrl list;
};

TEST_F(ListCtrlTest, ClickTogglesOnlyCellsWithABoxAndSelectsOnlyEnabledRows)
{
    struct Case {
        int state;
        bool enabled;
        bool onBox;
        int expectedState;
        int expectedSignals;
        bool expectSelected;
    };
    const Case cases[] = {
        {-1, true, true, -1, 0, true}, {0, true, true, 1, 1, true},    {1, true, true, 0, 1, true},
        {2, true, true, 0, 1, true},   {0, true, false, 1, 1, true},   {1, true, false, 0, 1, true},
        {0, false, true, 0, 0, false}, {1, false, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        list.clearSelection();
        list.SetCheckbox(1, 1, c.state);
        list.SetItemText(1, 1, "Newest");
        list.SetItemEnabled(1, c.enabled);
        QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(1, 1, c.onBox));
        SCOPED_TRACE(testing::Message() << "state " << c.state << " enabled " << c.enabled << " box " << c.onBox);
        EXPECT_EQ(list.GetCheckbox(1, 1), c.expectedState);
        ASSERT_EQ(spy.count(), c.expectedSignals);
        if (c.expectedSignals == 1) {
            EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
            EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
        }
        EXPECT_EQ(list.GetFirstSelectedItem() == 1, c.expectSelected);
    }
}

TEST_F(ListCtrlTest, SpaceTogglesLikeAClickAndSetCheckboxSendsNothing)
{
    list.SetCheckbox(2, 1, 0);
    QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
    list.SetCheckbox(2, 1, 1);
    list.SetCheckbox(2, 1, 0);
    EXPECT_EQ(spy.count(), 0);

    list.setFocus();
    list.SelectItem(2);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.GetCheckbox(2, 1), 1);
    QTest::keyClick(&list, Qt::Key_Space);
    EXPECT_EQ(list.GetCheckbox(2, 1), 0);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_TRUE(list.IsModified());
}

TEST_F(ListCtrlTest, ADoubleClickTogglesTwice)
{
    list.SetCheckbox(0, 1, 0);
    QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
    DoubleClick(list.viewport(), CellPoint(0, 1, true));
    EXPECT_EQ(list.GetCheckbox(0, 1), 0);
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(ListCtrlTest, ArrowKeysSkipDisabledRowsAndStayWhenNoneIsLeft)
{
    list.SetItemEnabled(1, false);
    list.SetItemEnabled(3, false);
    list.setFocus();
    list.SelectItem(0);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetFirstSelectedItem(), 2);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.GetFirstSelectedItem(), 2);
    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.GetFirstSelectedItem(), 0);
    EXPECT_FALSE(list.SelectItem(1));
}

TEST_F(ListCtrlTest, HeaderBoxIsTickedOnlyWhenEveryRowIsAndSetsTheColumnWhenClicked)
{
    list.SetHeaderCheckedState(2, 1);
    list.SetCheckbox(0, 2, 1);
    list.SetCheckbox(2, 2, 0);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1);
    list.SetCheckbox(2, 2, 1);
    // Rows 1 and 3 have no box in the column: they hold the heading back.
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1);
    list.SetCheckbox(1, 2, 1);
    list.SetCheckbox(3, 2, 1);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 2);
    list.SetCheckbox(1, 2, -1);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1) << "a box removed from a row unticks the heading";
    list.SetCheckbox(1, 2, 0);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(1, 2, true));
    EXPECT_EQ(list.GetHeaderCheckedState(2), 2) << "a click that checks the last row ticks it";

    // A heading click sets only the rows that have a box.
    list.SetCheckbox(1, 2, -1);
    list.SetCheckbox(3, 2, -1);
    list.SetHeaderCheckedState(2, 2);

    QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
    QHeaderView* header = list.GetHeaderCtrl();
    const QPoint heading(header->sectionViewportPosition(2) + 40, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1);
    EXPECT_EQ(list.GetCheckbox(0, 2), 0);
    EXPECT_EQ(list.GetCheckbox(1, 2), -1);
    EXPECT_EQ(list.GetCheckbox(2, 2), 0);
    DoubleClick(header->viewport(), heading);
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1) << "a double click is two clicks";
    EXPECT_EQ(spy.count(), 0);

    // A heading without a box ignores clicks.
    const QPoint plain(header->sectionViewportPosition(1) + 40, header->height() / 2);
    list.SetCheckbox(0, 1, 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, plain);
    EXPECT_EQ(list.GetCheckbox(0, 1), 1);
}

TEST_F(ListCtrlTest, ColumnsAddedAfterRowsGiveEveryRowACellAndRangesAreChecked)
{
    EXPECT_EQ(list.InsertColumn(3, "Late"), 3);
    EXPECT_TRUE(list.SetItemText(3, 3, "late text"));
    EXPECT_EQ(list.GetItemText(3, 3), "late text");
    EXPECT_FALSE(list.SetItemText(4, 0, "x"));
    EXPECT_FALSE(list.SetCheckbox(0, 4, 1));
    EXPECT_EQ(list.GetCheckbox(-1, 0), -1);
    EXPECT_EQ(list.GetHeaderCheckedState(7), -1);
    EXPECT_EQ(list.InsertItem(-1), -1);
    EXPECT_FALSE(list.DeleteItem(4));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "row 1");
}

TEST(ProgressText, FormatsOnlyTheValueAndPercentSigns)
{
    EXPECT_EQ(FormatProgressText("", 50), "50%");
    EXPECT_EQ(FormatProgressText("%d files", 7), "7 files");
    EXPECT_EQ(FormatProgressText("%d%% of %s", 7), "7% of %s");
    EXPECT_EQ(FormatProgressText("%", 7), "%");
}

// Progress 0, 50 and 150 (kept at 100), a disabled and a selected row; the
// picture is saved for a look (tests/ui/support/Screenshot.h).
TEST_F(ListCtrlTest, ProgressCellsAreClampedAndPaintedToTheirValue)
{
    const int values[] = {0, 50, 150, -5};
    for (int row = 0; row < 4; ++row) {
        list.SetProgress(row, 2, true, values[row]);
        list.SetCheckbox(row, 1, row % 2);
        list.SetItemText(row, 1, row % 2 ? "Shortest" : "Longest");
    }
    list.SetItemBold(0, 0, true);
    list.SetItemEnabled(3, false);
    list.SelectItem(1);
    ClListCtrlData cell;
    ASSERT_TRUE(list.GetCellData(2, 2, cell));
    EXPECT_EQ(cell.progressValue, 100);
    ASSERT_TRUE(list.GetCellData(3, 2, cell));
    EXPECT_EQ(cell.progressValue, 0);

    const QImage picture = list.viewport()->grab().toImage();
    SaveScreenshot(list, "listctrl");
    const QColor highlight = list.palette().color(QPalette::Highlight);
    const auto pixelAt = [&](int row, double fraction) {
        QRect rect;
        list.GetSubItemRect(row, 2, rect);
        const qreal ratio = picture.devicePixelRatio();
        return picture.pixelColor(
            QPointF((rect.left() + fraction * rect.width()) * ratio, (rect.top() + 3) * ratio).toPoint());
    };
    EXPECT_NE(pixelAt(0, 0.25), highlight);
    EXPECT_EQ(pixelAt(1, 0.25), highlight);
    EXPECT_NE(pixelAt(1, 0.75), highlight);
    EXPECT_EQ(pixelAt(2, 0.95), highlight);
}

} // namespace
