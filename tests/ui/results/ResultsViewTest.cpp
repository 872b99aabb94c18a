/*
 * Tests the results list: the fixture puts file records straight into the engine's results, calls
 * the view's Refresh to rebuild it, and then checks model text, painted pixels, mouse and key
 * toggling, selection after a refresh, column widths and the disabled look. Geometry helpers ask
 * the view's own style and delegate, so they follow a style set on the view. A last test builds
 * the results context menu with and without a selection and checks its items, order and enabled
 * state.
 */
#include "ui/results/ResultsMenu.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include "engine/ScanEngine.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyleFactory>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A list over an engine whose results are files of the given groups.
struct ListFixture : ::testing::Test {
    // Appends to the results without clearing and numbers paths from file1 on each call; each
    // record is 1536 bytes, which the size column shows as 1536 / 1024 = "1.50 KB". Refresh is
    // needed before the view shows the new records.
    void Fill(std::initializer_list<int> groups)
    {
        int n = 0;
        for (const int group : groups) {
            auto record = std::make_unique<ClFileInfo>();
            record->SetPath("/data/folder/file" + std::to_string(++n) + ".txt");
            record->m_group = group;
            record->m_size = 1536;
            engine.m_results.push_back(std::move(record));
        }
        view.Refresh();
    }
    // Clears the results first and gives each record its own group n + 1, so the widest group and
    // row number both equal count, e.g. 100000 for the largest run.
    void FillMany(int count)
    {
        engine.m_results.clear();
        for (int n = 0; n < count; ++n) {
            auto record = std::make_unique<ClFileInfo>();
            record->SetPath("/data/f" + std::to_string(n));
            record->m_group = n + 1;
            engine.m_results.push_back(std::move(record));
        }
        view.Refresh();
    }
    // Grabs the viewport and reads one pixel a third of the cell width right of the folder cell's
    // centre, e.g. 100 px right on a 300 px cell.
    QColor PaintedColor(int row)
    {
        const QRect cell = view.visualRect(view.Model().index(row, ClResultsModel::kFolder));
        return view.viewport()->grab().toImage().pixelColor(cell.center() + QPoint(cell.width() / 3, 0));
    }
    // Asks the view's current style where it draws the check indicator in column 0 of the row, so
    // the rectangle follows a style set on the view.
    QRect CheckBoxRect(int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(view.Model().index(row, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
    }
    QPoint CheckBoxCenter(int row) { return CheckBoxRect(row).center(); }
    // The room the delegate asks for to show a cell whole.
    QSize NeededSize(int row, int column)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        return view.itemDelegate()->sizeHint(option, view.Model().index(row, column));
    }

    // Members are built in declaration order, so the engine exists before the view is constructed
    // over it.
    ClScanEngine engine;
    ClResultsView view{engine};
};

TEST_F(ListFixture, RowsOfOddGroupsAreWhiteAndOfEvenGroupsLightBlue)
{
    // Groups 1, 1, 2, 2, 3 give rows white, white, blue, blue, white; only group 2 is even.
    Fill({1, 1, 2, 2, 3});
    view.resize(900, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QColor white(255, 255, 255);
    const QColor blue(201, 215, 252);
    const QColor expected[] = {white, white, blue, blue, white};
    for (int row = 0; row < 5; ++row)
        EXPECT_EQ(PaintedColor(row), expected[row]) << "row " << row;
    EXPECT_EQ(view.Model().data(view.Model().index(4, ClResultsModel::kSize), Qt::DisplayRole).toString(), "1.50 KB");
    // The number column counts from one, so row index 4 shows "5".
    EXPECT_EQ(view.Model().data(view.Model().index(4, ClResultsModel::kNumber), Qt::DisplayRole).toString(), "5");
}

TEST_F(ListFixture, ACheckBoxClickOrSpaceTogglesTheRecordAndATextClickOnlySelects)
{
    Fill({1, 1, 2, 2, 3, 3});
    view.resize(900, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changes(&view.Model(), &ClResultsModel::CheckChanged);

    // A click on row 4's check box ticks it, while the click on row 2's name below only selects
    // that row.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCenter(4));
    EXPECT_TRUE(engine.m_results[4]->m_checked);
    const QRect name = view.visualRect(view.Model().index(2, ClResultsModel::kName));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_FALSE(engine.m_results[2]->m_checked);
    EXPECT_EQ(view.SelectedRecords(), std::vector<ClFileInfo*>{engine.m_results[2].get()});

    // Space toggles the current row, which the name click made row 2.
    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_TRUE(engine.m_results[2]->m_checked);
    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_FALSE(engine.m_results[2]->m_checked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCenter(4));
    EXPECT_FALSE(engine.m_results[4]->m_checked);
    // Row 4 on, row 2 on, row 2 off, row 4 off make four signals; the name click adds none.
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(view.Model().data(view.Model().index(4, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(ListFixture, ARefreshClearsTheSelectionAndKeepsTheCurrentRowInRange)
{
    Fill({1, 1, 2, 2, 3, 3});
    view.selectRow(5);
    view.selectionModel()->select(view.Model().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The records come back in row order, row 1 before row 5, though row 5 was selected first.
    EXPECT_EQ(view.SelectedRecords(), (std::vector<ClFileInfo*>{engine.m_results[1].get(), engine.m_results[5].get()}));

    // Cutting to three records leaves the old current row 5 out of range; after Refresh it is row
    // 2, the last one.
    engine.m_results.resize(3);
    view.Refresh();
    EXPECT_TRUE(view.SelectedRecords().empty());
    EXPECT_EQ(view.currentIndex().row(), 2);

    // While a scan runs the model shows no rows and Record(0) gives nullptr; the state is set back
    // to idle afterwards.
    engine.m_runState = kScanRunning;
    view.Refresh();
    EXPECT_EQ(view.Model().rowCount(), 0);
    EXPECT_EQ(view.Model().Record(0), nullptr);
    engine.m_runState = kScanIdle;
}

TEST_F(ListFixture, ANameThatIsNotUtf8ShowsReplacementCharacters)
{
    auto record = std::make_unique<ClFileInfo>();
    // The lone byte 0xE9 is not valid UTF-8, so the name shows U+FFFD, whose UTF-8 form is EF BF
    // BD.
    record->SetPath(std::string("/data/caf\xE9.txt"));
    record->m_group = 1;
    engine.m_results.push_back(std::move(record));
    view.Refresh();
    EXPECT_EQ(view.Model().data(view.Model().index(0, ClResultsModel::kName), Qt::DisplayRole).toString(),
              QString::fromUtf8("caf\xEF\xBF\xBD.txt"));
}

TEST_F(ListFixture, TheNumberAndGroupColumnsHoldTheirWidestNumbersAfterEachRefresh)
{
    // Counts rise through more digits and then fall back to 6, so widths are checked both as they
    // grow and after they shrink.
    for (const int rows : {6, 9999, 50000, 100000, 6}) {
        FillMany(rows);
        for (const int column : {ClResultsModel::kNumber, ClResultsModel::kGroup}) {
            const int formWidth = ClResultsModel::ColumnWidth(column);
            const int width = view.columnWidth(column);
            EXPECT_GE(width, formWidth) << rows << " rows";
            // The first, middle and last rows are checked; the last holds the largest number and
            // group. The needed width must fit with at least one pixel to spare.
            for (const int row : {0, rows / 2, rows - 1})
                EXPECT_LE(NeededSize(row, column).width(), width - 1) << "column " << column << ", row " << row + 1;
            if (rows < 100) {
                // Below 100 rows the width stays exactly the form's width.
                EXPECT_EQ(width, formWidth) << "a short list keeps the form's width";
            }
        }
    }
}

// The window is disabled during file operations and unattended scans: the list
// then paints its boxes as it does enabled, in both styles the looks use, on a
// dark palette and a light one.
TEST_F(ListFixture, CheckBoxesOfADisabledListReadAsTheEnabledOnesInEveryLook)
{
    // Row 0 is ticked and row 1 left empty, so the crops compare a ticked and an empty box.
    Fill({1, 2});
    engine.m_results[0]->m_checked = true;
    view.resize(900, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    for (const char* styleName : {"Fusion", "Windows"}) {
        for (const bool dark : {true, false}) {
            // The unique_ptr owns the style; setStyle(nullptr) at the end of each pass returns the
            // view to the application style before that style is deleted.
            std::unique_ptr<QStyle> style(QStyleFactory::create(styleName));
            ASSERT_TRUE(style) << styleName;
            view.setStyle(style.get());
            view.setPalette(dark ? DarkScreenshotPalette() : QApplication::style()->standardPalette());
            const auto boxes = [&] {
                const QImage image = view.viewport()->grab().toImage();
                return std::pair{image.copy(CheckBoxRect(0)), image.copy(CheckBoxRect(1))};
            };
            const auto enabled = boxes();
            view.setEnabled(false);
            const auto disabled = boxes();
            view.setEnabled(true);
            const std::string look = std::string(styleName) + (dark ? " dark" : " light");
            EXPECT_TRUE(disabled.first == enabled.first) << look << ", ticked box";
            EXPECT_TRUE(disabled.second == enabled.second) << look << ", empty box";
            const QColor inside = disabled.second.pixelColor(disabled.second.rect().center());
            // Lightness runs from 0 to 255, so above 180 is well towards white.
            EXPECT_GT(inside.lightness(), 180) << look << ": an empty box is light on its light row";
            view.setStyle(nullptr);
        }
    }
    // An empty palette resets the view's own palette after the loop.
    view.setPalette(QPalette());
}

TEST_F(ListFixture, ALineBreakInANameOrFolderIsShownOnTheRowsOneLine)
{
    struct Case {
        std::string path;
        const char* name;
        const char* folder;
    };
    // Each \n, \r, U+2028 and U+2029 shows as U+21B5, so \r\n gives two arrows; the folder column
    // is treated the same way.
    const Case cases[] = {
        {"/data/two\nlines.txt", "two\u21B5lines.txt", "/data/"},
        {"/data/in\rside/a\r\nb", "a\u21B5\u21B5b", "/data/in\u21B5side/"},
        {"/data/sep\u2028arated\u2029.txt", "sep\u21B5arated\u21B5.txt", "/data/"},
    };
    Fill({1});
    const QSize oneLine = NeededSize(0, ClResultsModel::kName);
    for (const Case& c : cases) {
        engine.m_results[0]->SetPath(c.path);
        view.Refresh();
        const QAbstractItemModel& model = view.Model();
        EXPECT_EQ(model.data(model.index(0, ClResultsModel::kName), Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.name));
        EXPECT_EQ(model.data(model.index(0, ClResultsModel::kFolder), Qt::DisplayRole).toString(),
                  QString::fromUtf8(c.folder));
        // The replaced name still needs only the height of a one-line name.
        EXPECT_EQ(NeededSize(0, ClResultsModel::kName).height(), oneLine.height()) << c.name;
    }
}

TEST(ResultsMenu, FiveItemsEnabledOnlyWithASelection)
{
    for (const bool anySelected : {false, true}) {
        const auto menu = BuildResultsMenu(anySelected, nullptr);
        const QList<QAction*> actions = menu->actions();
        // Five items and one separator; the separator sits at index 4, so places maps each item
        // past it.
        ASSERT_EQ(actions.size(), 6);
        EXPECT_TRUE(actions[4]->isSeparator());
        const std::pair<unsigned, const char*> items[] = {
            {kResultsProperties, "File Properties"},
            {kResultsOpen, "Open File with Associated program"},
            {kResultsShowInFolder, "Open folder containing file"},
            {kResultsOpenTrash, "Open Recycle Bin"},
            {kResultsDelete, "Delete this file"},
        };
        const int places[] = {0, 1, 2, 3, 5};
        for (int i = 0; i < 5; ++i) {
            const QAction* action = actions[places[i]];
            // Each action's data holds its command id.
            EXPECT_EQ(action->data().toUInt(), items[i].first);
            EXPECT_EQ(action->text(), QString::fromLatin1(items[i].second));
            EXPECT_EQ(action->isEnabled(), anySelected);
        }
    }
}

} // namespace
