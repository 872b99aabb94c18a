// The check-box list on the offscreen platform: clicks, Space, disabled rows,
// header boxes and the painted cells.

#include "ui/controls/CheckBoxPainter.h"
#include "ui/controls/HeaderCtrl.h"
#include "ui/controls/ListCtrl.h"
#include "ui/controls/ListCtrlDelegate.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A double click as a person makes it: given to the widget's window, so Qt
// delivers it as it does from the window system (press, release, double
// click, release).
void WindowDoubleClick(QWidget& widget, QPoint point)
{
    // The events go to the window handle rather than the widget, so the point is first mapped from
    // the widget's coordinates into the window's. Without that mapping, a click on a nested
    // viewport would land off by the viewport's offset.
    QWidget& window = *widget.window();
    QTest::mouseDClick(window.windowHandle(), Qt::LeftButton, {}, widget.mapTo(&window, point));
}

// Three columns ("Name", "Keep", "Done"), `rows` rows named "row N".
class ListCtrlTest : public ::testing::Test {
protected:
    // The columns are 120, 120 and 150 wide, and four rows are inserted, each with only column 0
    // filled. The list is shown and waited on so that clicks and grabs hit geometry that has
    // really been laid out. The ASSERT ends the test here if the window is never exposed.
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

    // For a box, the point is 12 pixels right of the cell's left edge; otherwise it is 10 pixels
    // in from the right edge, both at mid-height. If column 1 spans x 120 to 239, the points are
    // (132, y) and (229, y).
    QPoint CellPoint(int row, int column, bool onBox) const
    {
        QRect rect;
        list.GetSubItemRect(row, column, rect);
        // The box sits 9 pixels in from the left when the cell has text.
        return onBox ? QPoint(rect.left() + 12, rect.center().y()) : QPoint(rect.right() - 10, rect.center().y());
    }

    // The fixture builds a fresh list for every test, so states set in one test never reach
    // another.
    ClListCtrl list;
};

TEST_F(ListCtrlTest, ClickTogglesOnlyCellsWithABoxAndSelectsOnlyEnabledRows)
{
    // A state of -1 means no box in the cell, and states 0, 1 and 2 are set and read back through
    // SetCheckbox and GetCheckbox.
    struct Case {
        int state;
        bool enabled;
        bool onBox;
        int expectedState;
        int expectedSignals;
        bool expectSelected;
    };
    // Traced from the table: a cell without a box (-1) keeps -1 and sends nothing, but the click
    // still selects the row. States 0, 1 and 2 go to 1, 0 and 0, so 2 also clears. A click on the
    // cell away from the box toggles as well. A disabled row neither toggles, signals nor selects,
    // on the box or off it.
    const Case cases[] = {
        {-1, true, true, -1, 0, true}, {0, true, true, 1, 1, true},    {1, true, true, 0, 1, true},
        {2, true, true, 0, 1, true},   {0, true, false, 1, 1, true},   {1, true, false, 0, 1, true},
        {0, false, true, 0, 0, false}, {1, false, false, 1, 0, false},
    };
    for (const Case& c : cases) {
        // The selection is cleared for each case so that the selection check sees only this
        // click's effect.
        list.clearSelection();
        list.SetCheckbox(1, 1, c.state);
        // Text is given to the cell because CellPoint's 12-pixel offset relies on the box position
        // used when the cell has text.
        list.SetItemText(1, 1, "Newest");
        list.SetItemEnabled(1, c.enabled);
        // A new spy for each case counts only this case's click.
        QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(1, 1, c.onBox));
        SCOPED_TRACE(testing::Message() << "state " << c.state << " enabled " << c.enabled << " box " << c.onBox);
        EXPECT_EQ(list.GetCheckbox(1, 1), c.expectedState);
        // An ASSERT rather than an EXPECT, so that spy.at(0) is never read when no signal came.
        ASSERT_EQ(spy.count(), c.expectedSignals);
        if (c.expectedSignals == 1) {
            // Both arguments of the signal, row and column, must be 1 for the clicked cell.
            EXPECT_EQ(spy.at(0).at(0).toInt(), 1);
            EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
        }
        EXPECT_EQ(list.GetFirstSelectedItem() == 1, c.expectSelected);
    }
}

// SetCheckbox from code never emits CheckboxClicked. Space on the selected row toggles its box and
// emits once per press, so two presses give 0, 1, 0 and a count of 2, and the list then reports
// itself as modified.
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

// Only the heading takes a double click as a second click; in a cell the
// double click follows a press that has toggled the box already.
TEST_F(ListCtrlTest, ADoubleClickOnACellTogglesItsBoxOnce)
{
    // From 0, the press of the double click ticks the box to 1, and the double-click event that
    // follows must not toggle it back. One state change gives one signal.
    list.SetCheckbox(0, 1, 0);
    QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
    WindowDoubleClick(*list.viewport(), CellPoint(0, 1, true));
    EXPECT_EQ(list.GetCheckbox(0, 1), 1);
    EXPECT_EQ(spy.count(), 1);
}

// With rows 1 and 3 disabled, Down from row 0 skips to row 2. Down again finds no enabled row
// below, so the selection stays on row 2. Up skips row 1 and lands on row 0. SelectItem refuses a
// disabled row and returns false.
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

// The heading state is 1 for an empty box and 2 for a ticked one. The heading only ticks when all
// four rows of column 2 hold a checked box, so ticking rows 0 and 2 leaves it at 1.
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
    // Setting row 1 to -1 removes its box; a row without a box holds the heading back, so it drops
    // from 2 to 1.
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1) << "a box removed from a row unticks the heading";
    list.SetCheckbox(1, 2, 0);
    // The box is put back unticked, and a user click then ticks it. All four rows are checked
    // again, so the heading returns to 2.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellPoint(1, 2, true));
    EXPECT_EQ(list.GetHeaderCheckedState(2), 2) << "a click that checks the last row ticks it";

    // A heading click sets only the rows that have a box.
    list.SetCheckbox(1, 2, -1);
    list.SetCheckbox(3, 2, -1);
    // Rows 1 and 3 now have no box, and the heading is ticked by hand while rows 0 and 2 are still
    // checked.
    list.SetHeaderCheckedState(2, 2);

    QSignalSpy spy(&list, &ClListCtrl::CheckboxClicked);
    QHeaderView* header = list.GetHeaderCtrl();
    const QPoint heading(header->sectionViewportPosition(2) + 40, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, heading);
    // The click unticks the heading and clears rows 0 and 2 to 0, while the rows without a box
    // stay at -1. A heading click never emits CheckboxClicked, which the final count of 0
    // confirms.
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1);
    EXPECT_EQ(list.GetCheckbox(0, 2), 0);
    EXPECT_EQ(list.GetCheckbox(1, 2), -1);
    EXPECT_EQ(list.GetCheckbox(2, 2), 0);
    WindowDoubleClick(*header->viewport(), heading);
    // From 1, the first click of the pair ticks and the second unticks, ending at 1 again.
    EXPECT_EQ(list.GetHeaderCheckedState(2), 1) << "a double click is two clicks";
    EXPECT_EQ(spy.count(), 0);

    // A heading without a box ignores clicks.
    const QPoint plain(header->sectionViewportPosition(1) + 40, header->height() / 2);
    // Row 0's box in column 1 is ticked first, so any change made by the click on the box-less
    // heading would show as a 0.
    list.SetCheckbox(0, 1, 1);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, plain);
    EXPECT_EQ(list.GetCheckbox(0, 1), 1);
}

TEST_F(ListCtrlTest, ADoubleClickOnAHeadingActsAsTwoClicks)
{
    for (int row = 0; row < list.GetItemCount(); ++row)
        list.SetCheckbox(row, 2, 0);
    list.SetHeaderCheckedState(2, 1);
    QHeaderView& header = *list.GetHeaderCtrl();
    std::vector<int> statesAfterClicks;
    // The lambda records the heading state as each sectionClicked arrives. A double click from
    // state 1 must record 2 and then 1, and leave every row at 0 because the second click clears
    // the column.
    QObject::connect(&header, &QHeaderView::sectionClicked,
                     [&] { statesAfterClicks.push_back(list.GetHeaderCheckedState(2)); });
    WindowDoubleClick(*header.viewport(), QPoint(header.sectionViewportPosition(2) + 40, header.height() / 2));
    EXPECT_EQ(statesAfterClicks, (std::vector<int>{2, 1}));
    for (int row = 0; row < list.GetItemCount(); ++row)
        EXPECT_EQ(list.GetCheckbox(row, 2), 0) << "row " << row;
}

TEST_F(ListCtrlTest, ColumnsAddedAfterRowsGiveEveryRowACellAndRangesAreChecked)
{
    // The late column gets index 3 and a cell in all four existing rows, shown by reading text
    // back from row 3.
    EXPECT_EQ(list.InsertColumn(3, "Late"), 3);
    EXPECT_TRUE(list.SetItemText(3, 3, "late text"));
    EXPECT_EQ(list.GetItemText(3, 3), "late text");
    // Rows run 0 to 3 and columns 0 to 3 here, so row 4, column 4, row -1 and heading 7 are all
    // out of range. They give false or -1 instead of touching anything.
    EXPECT_FALSE(list.SetItemText(4, 0, "x"));
    EXPECT_FALSE(list.SetCheckbox(0, 4, 1));
    EXPECT_EQ(list.GetCheckbox(-1, 0), -1);
    EXPECT_EQ(list.GetHeaderCheckedState(7), -1);
    EXPECT_EQ(list.InsertItem(-1), -1);
    EXPECT_FALSE(list.DeleteItem(4));
    // Deleting row 0 moves the rows up, so the old "row 1" becomes row 0.
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemText(0, 0), "row 1");
}

TEST(ProgressText, FormatsOnlyTheValueAndPercentSigns)
{
    // An empty format gives the value followed by "%". Only %d is replaced and %% is folded to a
    // single %, so %s and a lone % are kept literally.
    EXPECT_EQ(FormatProgressText("", 50), "50%");
    EXPECT_EQ(FormatProgressText("%d files", 7), "7 files");
    EXPECT_EQ(FormatProgressText("%d%% of %s", 7), "7% of %s");
    EXPECT_EQ(FormatProgressText("%", 7), "%");
}

// Progress 0, 50 and 150 (kept at 100), a disabled and a selected row; the
// picture is saved for a look (tests/ui/support/Screenshot.h).
TEST_F(ListCtrlTest, ProgressCellsAreClampedAndPaintedToTheirValue)
{
    // Rows 0 to 3 get progress 0, 50, 150 and -5. The stored values are 0, 50, 100 and 0, since
    // both ends are clamped, as the GetCellData checks show for rows 2 and 3.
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
    // Each sample is taken 3 pixels below the cell's top at a fraction of its width, scaled by the
    // image's device pixel ratio because grab returns physical pixels. Row 1 at 50 must be filled
    // at 0.25 and not at 0.75; row 2 at 100 is filled at 0.95; row 0 at 0 is not filled at 0.25.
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

// A cell's colours as painted: its background at the cell's right end, and
// whether any pixel of the cell is drawn in `text`.
struct PaintedCell {
    QColor back;
    bool hasText;
};

PaintedCell PaintedColours(ClListCtrl& list, int row, int column, const QColor& text)
{
    // The image is converted to RGB32 so that pixelColor comparisons with exact palette colours do
    // not depend on the grab's pixel format.
    const QImage picture = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal ratio = picture.devicePixelRatio();
    QRect rect;
    list.GetSubItemRect(row, column, rect);
    // The logical cell rectangle is scaled into the picture's physical pixels before sampling.
    const QRect pixels((QPointF(rect.topLeft()) * ratio).toPoint(), (QSizeF(rect.size()) * ratio).toSize());
    // The background is sampled 2 pixels in from the right edge at mid-height, a spot the cell's
    // left-aligned text does not reach in these tests. Both loops stop at the first pixel that
    // matches the text colour.
    PaintedCell painted{picture.pixelColor(pixels.right() - 2, pixels.center().y()), false};
    for (int y = pixels.top(); y <= pixels.bottom() && !painted.hasText; ++y) {
        for (int x = pixels.left(); x <= pixels.right() && !painted.hasText; ++x)
            painted.hasText = picture.pixelColor(x, y) == text;
    }
    return painted;
}

// A selected row is painted in the highlight while the list has the focus and
// in window text on the face colour once the focus has gone; a cell the
// selection does not reach (column 1 without full-row select) and an
// unselected row keep their own colours either way.
TEST_F(ListCtrlTest, TheSelectedRowTakesTheHighlightOnlyWhileTheListHasTheFocus)
{
    // Each colour is distinct from the others, so a pixel match tells which role was used to paint
    // it.
    const QColor highlight(200, 30, 30), highlightText(255, 255, 255), face(40, 160, 40), window(250, 250, 250),
        windowText(0, 0, 0);
    QPalette colours = list.palette();
    colours.setColor(QPalette::Highlight, highlight);
    colours.setColor(QPalette::HighlightedText, highlightText);
    colours.setColor(QPalette::Button, face);
    colours.setColor(QPalette::Base, window);
    colours.setColor(QPalette::Text, windowText);
    list.setPalette(colours);
    for (int row = 0; row < 4; ++row)
        list.SetItemText(row, 1, QString("keep %1").arg(row));
    list.SelectItem(1);
    // Focus only sticks in an active window, so the test waits for activation before the cases
    // call setFocus and clearFocus. The ASSERT on hasFocus inside the loop guards each case.
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));

    struct Case {
        bool focused;
        int row;
        int column;
        QColor back;
        QColor text;
    };
    // Only column 0 of the selected row takes the selection colours: the highlight while focused,
    // and the Button face with Text once unfocused. Column 1 of row 1, and the unselected row 2,
    // stay on Base with Text either way.
    const Case cases[] = {
        {true, 1, 0, highlight, highlightText}, {false, 1, 0, face, windowText},
        {true, 1, 1, window, windowText},       {false, 1, 1, window, windowText},
        {true, 2, 0, window, windowText},       {false, 2, 0, window, windowText},
    };
    for (const Case& c : cases) {
        if (c.focused)
            list.setFocus();
        else
            list.clearFocus();
        ASSERT_EQ(list.hasFocus(), c.focused);
        SCOPED_TRACE(testing::Message() << "focused " << c.focused << " row " << c.row << " column " << c.column);
        const PaintedCell painted = PaintedColours(list, c.row, c.column, c.text);
        EXPECT_EQ(painted.back, c.back) << painted.back.name().toStdString();
        EXPECT_TRUE(painted.hasText);
    }
    // With full-row select on, column 1 of the selected row is painted in the highlight too.
    list.SetFullRowSelect(true);
    list.setFocus();
    EXPECT_EQ(PaintedColours(list, 1, 1, highlightText).back, highlight) << "full-row select reaches every cell";
}

// The heading's box as the check-box painter draws it on its own: empty for
// state 1, ticked for state 2, and no box at all for state 0.
TEST_F(ListCtrlTest, TheHeadingsBoxIsDrawnInItsState)
{
    list.InsertItem(4);
    QHeaderView& header = *list.GetHeaderCtrl();
    // The box is cut out at kMargin from the section's left, centred vertically in the viewport
    // and scaled to physical pixels. This lets the copy be compared pixel for pixel with the
    // reference image.
    const auto grabBox = [&](int state) {
        list.SetHeaderCheckedState(2, state);
        const QImage picture = header.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = picture.devicePixelRatio();
        const int left = header.sectionViewportPosition(2) + ClHeaderCtrl::kMargin;
        const int top = (header.viewport()->height() - ClHeaderCtrl::kCheckBoxSize) / 2;
        const int side = qRound(ClHeaderCtrl::kCheckBoxSize * ratio);
        return picture.copy(qRound(left * ratio), qRound(top * ratio), side, side);
    };
    // The reference uses the same size, format and pixel ratio as the grab, and the header's Base
    // colour as background. Any difference in drawing therefore makes the images unequal.
    const auto reference = [&](bool checked) {
        const int side = ClHeaderCtrl::kCheckBoxSize;
        const qreal ratio = header.viewport()->devicePixelRatioF();
        QImage box(QSize(side, side) * ratio, QImage::Format_RGB32);
        box.setDevicePixelRatio(ratio);
        QPainter painter(&box);
        DrawCheckBox(painter, QRect(0, 0, side, side), checked, header.palette().color(QPalette::Base),
                     kCheckMarkColor);
        return box;
    };
    // Counts the pixels that exactly match the frame colour; a heading with state 0 must have none
    // in the box's square.
    const auto framePixels = [](const QImage& image) {
        int found = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                found += image.pixelColor(x, y) == kCheckBoxFrameColor;
        }
        return found;
    };
    const QImage unchecked = grabBox(1);
    const QImage checked = grabBox(2);
    EXPECT_EQ(unchecked, reference(false));
    EXPECT_EQ(checked, reference(true));
    EXPECT_NE(unchecked, checked);
    EXPECT_EQ(framePixels(grabBox(0)), 0) << "a heading without a box shows none";
    list.SetHeaderCheckedState(2, 2);
    SaveScreenshot(list, "listctrl-header-box");
}

} // namespace
