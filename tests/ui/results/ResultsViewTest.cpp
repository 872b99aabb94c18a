#include "ui/results/ResultsMenu.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include "engine/ScanEngine.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A list over an engine whose results are files of the given groups.
struct ListFixture : ::testing::Test {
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
    QColor PaintedColor(int row)
    {
        const QRect cell = view.visualRect(view.Model().index(row, ClResultsModel::kFolder));
        return view.viewport()->grab().toImage().pixelColor(cell.center() + QPoint(cell.width() / 3, 0));
    }
    QPoint CheckBoxCenter(int row)
    {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = view.visualRect(view.Model().index(row, 0));
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
    }

    ClScanEngine engine;
    ClResultsView view{engine};
};

TEST_F(ListFixture, RowsOfOddGroupsAreWhiteAndOfEvenGroupsLightBlue)
{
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
    EXPECT_EQ(view.Model().data(view.Model().index(4, ClResultsModel::kNumber), Qt::DisplayRole).toString(), "5");
}

TEST_F(ListFixture, ACheckBoxClickOrSpaceTogglesTheRecordAndATextClickOnlySelects)
{
    Fill({1, 1, 2, 2, 3, 3});
    view.resize(900, 300);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QSignalSpy changes(&view.Model(), &ClResultsModel::CheckChanged);

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCenter(4));
    EXPECT_TRUE(engine.m_results[4]->m_checked);
    const QRect name = view.visualRect(view.Model().index(2, ClResultsModel::kName));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_FALSE(engine.m_results[2]->m_checked);
    EXPECT_EQ(view.SelectedRecords(), std::vector<ClFileInfo*>{engine.m_results[2].get()});

    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_TRUE(engine.m_results[2]->m_checked);
    QTest::keyClick(view.viewport(), Qt::Key_Space);
    EXPECT_FALSE(engine.m_results[2]->m_checked);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CheckBoxCenter(4));
    EXPECT_FALSE(engine.m_results[4]->m_checked);
    EXPECT_EQ(changes.count(), 4);
    EXPECT_EQ(view.Model().data(view.Model().index(4, 0), Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);
}

TEST_F(ListFixture, ARefreshClearsTheSelectionAndKeepsTheCurrentRowInRange)
{
    Fill({1, 1, 2, 2, 3, 3});
    view.selectRow(5);
    view.selectionModel()->select(view.Model().index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(view.SelectedRecords(), (std::vector<ClFileInfo*>{engine.m_results[1].get(), engine.m_results[5].get()}));

    engine.m_results.resize(3);
    view.Refresh();
    EXPECT_TRUE(view.SelectedRecords().empty());
    EXPECT_EQ(view.currentIndex().row(), 2);

    engine.m_runState = kScanRunning;
    view.Refresh();
    EXPECT_EQ(view.Model().rowCount(), 0);
    EXPECT_EQ(view.Model().Record(0), nullptr);
    engine.m_runState = kScanIdle;
}

TEST_F(ListFixture, ANameThatIsNotUtf8ShowsReplacementCharacters)
{
    auto record = std::make_unique<ClFileInfo>();
    record->SetPath(std::string("/data/caf\xE9.txt"));
    record->m_group = 1;
    engine.m_results.push_back(std::move(record));
    view.Refresh();
    EXPECT_EQ(view.Model().data(view.Model().index(0, ClResultsModel::kName), Qt::DisplayRole).toString(),
              QString::fromUtf8("caf\xEF\xBF\xBD.txt"));
}

TEST(ResultsMenu, FiveItemsEnabledOnlyWithASelection)
{
    for (const bool anySelected : {false, true}) {
        const auto menu = BuildResultsMenu(anySelected, nullptr);
        const QList<QAction*> actions = menu->actions();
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
            EXPECT_EQ(action->data().toUInt(), items[i].first);
            EXPECT_EQ(action->text(), QString::fromLatin1(items[i].second));
            EXPECT_EQ(action->isEnabled(), anySelected);
        }
    }
}

} // namespace
