/*
 * Tests the auto selection dialog. It shows the rules as rows of preference number, criterion and
 * two exclusive Keep cells, with a description in words, and Up, Down, Defaults, Ok and Cancel
 * buttons. Edits change the dialog's RowRules, and the caller's rules change only on Ok. Clicks go
 * to list cells by their rectangles, so they pass through the list's own mouse handling. The last
 * test runs the document's auto select with a dialog callback and checks which files stay checked.
 */
#include "ui/dialogs/AutoSelectDlg.h"

#include "app/AutoSelection.h"
#include "app/DocumentFixture.h"
#include "ui/controls/ListCtrl.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The description of the three default rules, compared word for word.
const std::string kDefaultDescription =
    "Files with Newest modify dates will be kept."
    " If more than one file in group has same modify date then files with Shortest names will be kept."
    " If more than one file in group has same name length then then files with Shortest directory paths will be kept.";

// The criterion number of each rule, in order, so orders can be compared without the keep options.
std::vector<int> Criteria(const ClAutoSelectionRules& rules)
{
    std::vector<int> criteria;
    for (const ClAutoSelectionData& rule : rules)
        criteria.push_back(rule.m_nCriterion);
    return criteria;
}

// std::equal with both ranges gives false when the lengths differ, so extra or missing rules count
// as a difference.
bool SameRules(const ClAutoSelectionRules& a, const ClAutoSelectionRules& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.m_nCriterion == y.m_nCriterion && x.m_bKeepOptionA == y.m_bKeepOptionA &&
            x.m_nOptionA == y.m_nOptionA && x.m_nOptionB == y.m_nOptionB;
    });
}

// Item views take mouse events on their viewport, where the cell rectangle lies. A failed ASSERT
// here leaves only this helper, and the calling test goes on.
void ClickCell(ClListCtrl* list, int row, int column)
{
    QRect cell;
    ASSERT_TRUE(list->GetSubItemRect(row, column, cell));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}

QString Description(const ClAutoSelectDlg& dialog)
{
    return dialog.Description()->toPlainText();
}

class AutoSelectDlgTest : public ::testing::Test {
protected:
    // Each test starts from the default rules, which the dialog receives by reference.
    ClAutoSelectionRules m_rules = GetDefaultAutoSelectionRules();
};

TEST_F(AutoSelectDlgTest, DefaultRulesReadAsRowsAndAsWords)
{
    ClAutoSelectDlg dialog(m_rules, nullptr);
    ClListCtrl* list = dialog.List();
    // Default order: modified date, name, path, each keeping option A.
    const char* const rows[][4] = {
        {"1", "Modified Date/Time", "Newest", "Oldest"},
        {"2", "Name", "Shortest", "Longest"},
        {"3", "Path", "Shortest", "Longest"},
    };

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Auto Selection Dialog"));
    ASSERT_EQ(list->GetItemCount(), 3);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column)
            EXPECT_EQ(list->GetItemText(row, column), QString::fromLatin1(rows[row][column])) << row << column;
        // Column 2 is option A's Keep cell and column 3 is option B's; exactly one is checked in
        // each row.
        EXPECT_EQ(list->GetCheckbox(row, 2), 1);
        EXPECT_EQ(list->GetCheckbox(row, 3), 0);
    }
    const char* const headings[] = {"Preference", "Criterion", "Keep", "Keep"};
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), QString::fromLatin1(headings[column]));
    EXPECT_EQ(Description(dialog).toStdString(), kDefaultDescription);
    // The last row starts selected, so Up is enabled and Down is not.
    EXPECT_EQ(list->GetFirstSelectedItem(), 2);
    EXPECT_TRUE(dialog.UpButton()->isEnabled());
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
}

TEST_F(AutoSelectDlgTest, KeepCellsAreExclusiveAndAClickOnTheCheckedOneKeepsIt)
{
    ClAutoSelectDlg dialog(m_rules, nullptr);
    dialog.show();
    ClListCtrl* list = dialog.List();

    // Clicking the unchecked cell moves the check and rewrites the description.
    ClickCell(list, 0, 3);
    EXPECT_EQ(list->GetCheckbox(0, 2), 0);
    EXPECT_EQ(list->GetCheckbox(0, 3), 1);
    EXPECT_TRUE(Description(dialog).startsWith(QStringLiteral("Files with Oldest modify dates will be kept.")));
    // Clicking the checked cell again leaves it checked, so a row never ends up with neither
    // option.
    ClickCell(list, 0, 3);
    EXPECT_EQ(list->GetCheckbox(0, 3), 1);
    EXPECT_EQ(list->GetCheckbox(0, 2), 0);
    ClickCell(list, 2, 3);
    ClickCell(list, 2, 2);

    EXPECT_EQ(list->GetCheckbox(2, 2), 1);
    EXPECT_EQ(list->GetCheckbox(2, 3), 0);
    EXPECT_FALSE(dialog.RowRules()[0].m_bKeepOptionA);
    EXPECT_TRUE(dialog.RowRules()[2].m_bKeepOptionA);
    // After all these edits, the caller's rules are still the defaults.
    EXPECT_TRUE(SameRules(m_rules, GetDefaultAutoSelectionRules()));
}

TEST_F(AutoSelectDlgTest, UpAndDownMoveTheSelectedRuleAndItsSelection)
{
    // A row is selected by its criterion cell, then one button is pressed. For example, row 1 with
    // Down swaps name and path, giving 0, 2, 1, and the selection follows to row 2, where Down is
    // disabled. Moving the first row up or the last row down changes nothing.
    struct {
        int row;
        bool up;
        std::vector<int> criteria;
        int selected;
        bool upEnabled;
        bool downEnabled;
    } const cases[] = {
        {0, true, {0, 1, 2}, 0, false, true}, {0, false, {1, 0, 2}, 1, true, true},
        {1, true, {1, 0, 2}, 0, false, true}, {1, false, {0, 2, 1}, 2, true, false},
        {2, true, {0, 2, 1}, 1, true, true},  {2, false, {0, 1, 2}, 2, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + (c.up ? " up" : " down"));
        ClAutoSelectDlg dialog(m_rules, nullptr);
        dialog.show();
        ClListCtrl* list = dialog.List();
        ClickCell(list, c.row, 1);

        QTest::mouseClick(c.up ? dialog.UpButton() : dialog.DownButton(), Qt::LeftButton);

        EXPECT_EQ(Criteria(dialog.RowRules()), c.criteria);
        for (int row = 0; row < 3; ++row) {
            // The preference column is renumbered from 1 after a move, while the criterion labels
            // follow the rules.
            EXPECT_EQ(list->GetItemText(row, 0), QString::number(row + 1));
            EXPECT_EQ(list->GetItemText(row, 1), QString::fromStdString(GetAutoSelectLabel(c.criteria[row], -1)));
        }
        // The description is rebuilt from the reordered rules.
        EXPECT_EQ(Description(dialog).toStdString(), DescribeAutoSelectionRules(dialog.RowRules()));
        EXPECT_EQ(list->GetFirstSelectedItem(), c.selected);
        EXPECT_EQ(dialog.UpButton()->isEnabled(), c.upEnabled);
        EXPECT_EQ(dialog.DownButton()->isEnabled(), c.downEnabled);
    }
}

TEST_F(AutoSelectDlgTest, MovedRuleIsDescribedInItsNewPlace)
{
    ClAutoSelectDlg dialog(m_rules, nullptr);
    dialog.show();
    // Checks the path row's Longest option, which also selects that row, and then moves the row to
    // the top in two steps.
    ClickCell(dialog.List(), 2, 3);

    QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);

    EXPECT_EQ(
        Description(dialog).toStdString(),
        "Files with Longest directory paths will be kept."
        " If more than one file in group has same directory path length then files with Newest modify dates will be kept."
        " If more than one file in group has same modify date then files with Shortest names will be kept.");
    EXPECT_FALSE(dialog.UpButton()->isEnabled());
}

TEST_F(AutoSelectDlgTest, WithoutASelectionTheButtonsStayAndDoNothing)
{
    ClAutoSelectDlg dialog(m_rules, nullptr);
    dialog.show();
    ClListCtrl* list = dialog.List();
    ClickCell(list, 1, 1);

    // A click below the last row clears the selection.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 3));
    ASSERT_EQ(list->GetFirstSelectedItem(), -1);
    // Called directly because the buttons stay enabled; with nothing selected, neither move
    // changes a rule.
    dialog.OnMoveUp();
    dialog.OnMoveDown();

    EXPECT_TRUE(dialog.UpButton()->isEnabled());
    EXPECT_TRUE(dialog.DownButton()->isEnabled());
    EXPECT_EQ(Criteria(dialog.RowRules()), (std::vector<int>{0, 1, 2}));
}

TEST_F(AutoSelectDlgTest, CancelChangesNothingAndOkWritesTheRowsInOrder)
{
    // Two rules: path keeping option B, then modified date keeping option A.
    const ClAutoSelectionRules custom{{kAutoSelPath, false, 0, 1}, {kAutoSelModified, true, 0, 1}};
    for (const bool defaults : {false, true}) {
        m_rules = custom;
        ClAutoSelectDlg dialog(m_rules, nullptr);
        dialog.show();
        // Checks the first row's option A and moves that row down; in the second pass, Defaults
        // also resets the rows before Cancel.
        ClickCell(dialog.List(), 0, 2);
        QTest::mouseClick(dialog.DownButton(), Qt::LeftButton);
        if (defaults)
            QTest::mouseClick(dialog.DefaultsButton(), Qt::LeftButton);

        QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);

        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        // Cancel leaves the caller's rules as they were given, even after Defaults.
        EXPECT_TRUE(SameRules(m_rules, custom)) << defaults;
    }
    ClAutoSelectDlg dialog(m_rules, nullptr);
    dialog.show();
    ClickCell(dialog.List(), 0, 2);
    QTest::mouseClick(dialog.DownButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    // Ok writes the rows back in their shown order, with the changed keep option.
    EXPECT_TRUE(SameRules(m_rules, {{kAutoSelModified, true, 0, 1}, {kAutoSelPath, true, 0, 1}}));
}

TEST_F(AutoSelectDlgTest, EmptyRulesShowNothingAndStayEmpty)
{
    // No rows, no description and both buttons disabled; Ok writes back the empty list.
    m_rules.clear();
    ClAutoSelectDlg dialog(m_rules, nullptr);

    EXPECT_EQ(dialog.List()->GetItemCount(), 0);
    EXPECT_TRUE(Description(dialog).isEmpty());
    EXPECT_FALSE(dialog.UpButton()->isEnabled());
    EXPECT_FALSE(dialog.DownButton()->isEnabled());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(m_rules.empty());
}

class AutoSelectRunTest : public DocumentFixture {};

TEST_F(AutoSelectRunTest, ReorderedRulesDecideWhichFileIsKept)
{
    // One hour, so the three files' times rank newest, middle and oldest.
    constexpr FileTime kHour = 36'000'000'000ULL;
    AddRecord("/x/a/long/folder/newest.txt").m_lastWritten = 3 * kHour;
    AddRecord("/x/b/older.txt").m_lastWritten = 2 * kHour;
    AddRecord("/x/c/d/oldest.txt").m_lastWritten = kHour;
    // Takes the place of the modal dialog: with the last row (path) selected, it presses Up twice
    // and accepts.
    ui.autoSelect = [](ClAutoSelectionRules& rules) {
        ClAutoSelectDlg dialog(rules, nullptr);
        dialog.show();
        // The path rule, selected last, goes first.
        QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.UpButton(), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        // The result is given as IDOK or IDCANCEL, which is what the document reads from the
        // callback.
        return dialog.result() == QDialog::Accepted ? IDOK : IDCANCEL;
    };

    doc.OnSelectAuto();

    std::vector<bool> checked;
    for (const auto& record : doc.m_engine.m_results)
        checked.push_back(record->m_checked);
    // With path first and Shortest kept, /x/b/older.txt has the shortest folder, so it alone stays
    // unchecked, even though it is not the newest.
    EXPECT_EQ(checked, (std::vector<bool>{true, false, true}));
    // Ok also saved the reordered rules to the app settings.
    EXPECT_EQ(Criteria(GetAppSettings().m_autoSelection), (std::vector<int>{2, 0, 1}));
}

} // namespace
