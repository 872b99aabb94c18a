// The filter dialogs: the any-file rule by mouse and Space, Defaults with
// Cancel and with OK, deleting rows, adding a filter, and the edit dialog's
// refusal of a blank mask text.

#include "app/FileFilterStore.h"
#include "ui/controls/ListCtrl.h"
#include "ui/dialogs/FileFilterDlg.h"
#include "ui/dialogs/FileFilterEditDlg.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace {

std::vector<bool> Selected(const ClFileFilterList& filters)
{
    // The flags are collected in list order so that they can be compared with a vector<bool>
    // literal.
    std::vector<bool> flags;
    for (const ClFileFilterMask& filter : filters)
        flags.push_back(filter.m_selected);
    return flags;
}

class FileFilterDlgTest : public ::testing::Test {
protected:
    // After the constructor body the target list reads {true, false, false}. The defaults hold two
    // rows, of which only Any File is checked.
    FileFilterDlgTest()
        : target{{"Any File", "*.*", true}, {"Music", "*.mp3;*.wav", false}, {"Text", "*.txt", true}},
          defaults{{"Any File", "*.*", true}, {"Images", "*.png", false}}
    {
        // Text and Any File both checked would break the rule; start from a valid list.
        target[2].m_selected = false;
    }

    // This returns the centre of column 0 of the row. That is where the test clicks to toggle the
    // row's box, since a click on column 1 only selects the row.
    QPoint BoxOf(const ClListCtrl& list, int row) const
    {
        QRect rect;
        list.GetSubItemRect(row, 0, rect);
        return rect.center();
    }

    ClFileFilterList target;
    ClFileFilterList defaults;
};

TEST_F(FileFilterDlgTest, CheckingAnyFileClearsTheRestAndCheckingAnotherClearsAnyFileByMouseAndSpace)
{
    ClFileFilterDlg dialog(target, defaults, "Manage Include Filters");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.windowTitle(), "Manage Include Filters");
    ClListCtrl* list = dialog.FilterList();

    // Checking Music clears Any File, because another filter is now checked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, BoxOf(*list, 1));
    EXPECT_EQ(Selected(dialog.WorkingCopy()), (std::vector<bool>{false, true, false}));
    SaveScreenshot(dialog, "filter-dialog");
    // Music and Text are not any-file masks, so checking Text leaves Music checked.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, BoxOf(*list, 2));
    EXPECT_EQ(Selected(dialog.WorkingCopy()), (std::vector<bool>{false, true, true}));

    list->setFocus();
    // Space acts on the selected row, so row 0 (Any File) is selected first.
    list->SelectItem(0);
    QTest::keyClick(list, Qt::Key_Space);
    // Checking Any File by key clears every other row, just as a click would.
    EXPECT_EQ(Selected(dialog.WorkingCopy()), (std::vector<bool>{true, false, false}));
    // The boxes drawn in the list follow the working copy, not only the data behind it.
    EXPECT_EQ(list->GetCheckbox(1, 0), 0);
    EXPECT_EQ(list->GetCheckbox(2, 0), 0);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(Selected(dialog.WorkingCopy()), (std::vector<bool>{false, false, false}))
        << "unchecking changes no other";
    // Clicking a name selects the row without touching its box.
    QRect name;
    list->GetSubItemRect(1, 1, name);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
    EXPECT_EQ(list->GetFirstSelectedItem(), 1);
    EXPECT_EQ(Selected(dialog.WorkingCopy()), (std::vector<bool>{false, false, false}));
    // The dialog edits a working copy, so the list given to it stays as it was until OK.
    EXPECT_TRUE(target[0].m_selected) << "the list itself waits for OK";
}

TEST_F(FileFilterDlgTest, DefaultsThenCancelChangesNothingAndDefaultsThenOkGivesTheDefaults)
{
    {
        ClFileFilterDlg dialog(target, defaults, "Manage Include Filters");
        // Defaults replaces the working rows with the two given defaults.
        dialog.OnDefaults();
        EXPECT_EQ(dialog.FilterList()->GetItemCount(), 2);
        // The dialog is destroyed at the end of this block, after reject, so the check below sees
        // the result of Cancel.
        dialog.reject();
    }
    // Cancel left the target list at its three rows.
    ASSERT_EQ(target.size(), 3u);
    EXPECT_EQ(target[1].GetName(), "Music");

    ClFileFilterStore store;
    // The store's default include list has ten rows, and only its first row, Any File, is checked.
    ClFileFilterDlg dialog(target, store.GetDefaultIncludeFilters(), "Manage Include Filters");
    dialog.OnDefaults();
    // Accept copies the working list into the target list.
    dialog.accept();
    ASSERT_EQ(target.size(), 10u);
    EXPECT_EQ(target[0].GetName(), "Any File");
    EXPECT_EQ(Selected(target),
              (std::vector<bool>{true, false, false, false, false, false, false, false, false, false}));
}

TEST_F(FileFilterDlgTest, DeleteAsksAndOnlyYesDeletesTheLastRowSelectingTheNewLast)
{
    ClFileFilterDlg dialog(target, defaults, "Manage Include Filters");
    ModalDriver driver;
    // The answers are used in order: the first confirmation box gets No and the second gets Yes.
    driver.Answer(QMessageBox::No).Answer(QMessageBox::Yes);
    // Row 2 (Text) is the last row.
    dialog.FilterList()->SelectItem(2);
    EXPECT_TRUE(dialog.DeleteButton()->isEnabled());
    // The first answer is No, so nothing is deleted.
    dialog.OnDeleteMask();
    EXPECT_EQ(dialog.WorkingCopy().size(), 3u);
    // The answer Yes deletes the row, and the selection moves to the row that is now last, index
    // 1.
    dialog.OnDeleteMask();
    ASSERT_EQ(dialog.WorkingCopy().size(), 2u);
    EXPECT_EQ(dialog.FilterList()->GetItemCount(), 2);
    EXPECT_EQ(dialog.FilterList()->GetFirstSelectedItem(), 1);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[0].text, "Do you want to delete the filter: Text ?");
    // Plain-text format makes a filter's name show as written, never read as markup.
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
}

TEST_F(FileFilterDlgTest, AddMaskAppendsAnUncheckedSelectedRow)
{
    ClFileFilterDlg dialog(target, defaults, "Manage Include Filters");
    ModalDriver driver;
    // This runs when the modal edit dialog is shown: it fills in the fields and accepts, so
    // OnAddMask returns with the new row.
    driver.Then([](QDialog& shown) {
        auto& edit = static_cast<ClFileFilterEditDlg&>(shown);
        EXPECT_EQ(edit.windowTitle(), "Add Filter");
        edit.NameEdit()->setText("  Logs ");
        // The name has blanks at both ends. The masks are split by both "\n" and "\r\n" and end
        // with a line break.
        edit.FilterEdit()->setPlainText("*.log\n*.out\r\n");
        edit.accept();
    });
    dialog.OnAddMask();
    ASSERT_EQ(dialog.WorkingCopy().size(), 4u);
    const ClFileFilterMask& added = dialog.WorkingCopy().back();
    // The stored name is trimmed, and the masks are joined by ';' with nothing after the last one.
    EXPECT_EQ(added.GetName(), "Logs");
    EXPECT_EQ(added.GetFilters(), "*.log;*.out");
    EXPECT_FALSE(added.m_selected);
    // The appended row is index 3, and it becomes the selected row.
    EXPECT_EQ(dialog.FilterList()->GetFirstSelectedItem(), 3);
}

TEST(FileFilterEditDlg, ABlankOrSeparatorOnlyMaskTextKeepsTheDialogOpenWithItsMessage)
{
    // None of these three texts holds a mask. They are blanks only, line breaks only, and
    // separators with blanks.
    for (const char* text : {"   ", "\n\r\n", " ; ;"}) {
        ClFileFilterEditDlg edit;
        edit.SetName(" Name ");
        edit.SetFilterText(text);
        ModalDriver driver;
        // OK is the answer for the warning box that accept raises.
        driver.Answer(QMessageBox::Ok);
        edit.accept();
        // Accept was refused, so the result is not Accepted.
        EXPECT_NE(edit.result(), QDialog::Accepted) << text;
        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].text, "Please provide the file filter.");
        // The name field reads trimmed afterwards, even though the accept was refused.
        EXPECT_EQ(edit.NameEdit()->text(), "Name");
    }
}

TEST(FileFilterEditDlg, LineBreaksInTheMasksBecomeSeparators)
{
    // "\r\n" counts as one break, while a lone "\r" at the end still gives a trailing ';'. Blanks
    // at the ends are dropped, and a text that is only a break becomes ";" alone.
    const std::pair<const char*, const char*> cases[] = {
        {"*.a\n*.b", "*.a;*.b"},
        {"*.a\r\n*.b\r", "*.a;*.b;"},
        {"  *.a  ", "*.a"},
        {"\n", ";"},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(FilterTextFromEdit(given), expected) << given;
}

TEST(FileFilterEditDlg, EnterInTheMaskFieldPressesOk)
{
    ClFileFilterEditDlg edit;
    edit.SetFilterText("*.txt");
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    edit.FilterEdit()->setFocus();
    SaveScreenshot(edit, "filter-edit-dialog");
    // In a plain text field, Return would normally start a new line. Here it accepts the dialog
    // and leaves the masks as they were.
    QTest::keyClick(edit.FilterEdit(), Qt::Key_Return);
    EXPECT_EQ(edit.result(), QDialog::Accepted);
    EXPECT_EQ(edit.GetFilterText(), "*.txt");
}

// Where the lines of the masks field end, each as the last character shown
// before the break (a mark after a separator reads as the separator).
QString CharactersBeforeLineEnds(const QPlainTextEdit& field)
{
    QString ends;
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        // The last visual line of a block ends where the block ends, not at a wrap, so it is
        // skipped by stopping at lineCount() - 1.
        for (int line = 0; line + 1 < layout->lineCount(); ++line) {
            const QTextLine shown = layout->lineAt(line);
            // The zero-width space U+200B is removed, so that the character recorded is the last
            // visible one.
            const QString text = block.text().mid(shown.textStart(), shown.textLength()).remove(QChar(0x200B));
            // '?' marks a line that held nothing but zero-width spaces.
            ends += text.isEmpty() ? QChar(u'?') : text.back();
        }
    }
    return ends;
}

TEST(FileFilterEditDlg, LongMasksWrapOnlyAtSeparatorsOrBlanks)
{
    // Both texts are longer than one line of the field. The first has no blanks at all, and the
    // second has a blank after each separator.
    const std::string masks[] = {
        "*.BMP;*.GIF;*.ICO;*.JNG;*.JPG;*.JPEG;*.JPE;*.JP2;*.JPC;*.J2K;*.PNG;*.TIF;*.TIFF;*.EPS;*.CLP;*.CRW;*.CR2;"
        "*.DCX;*.EXR;*.KDC;*.PCX;*.PSD;*.RAW;*.SFW;*.WMF",
        "*.photograph; *.picture; *.drawing; *.painting; *.sketch; *.illustration; *.diagram; *.scan",
    };
    for (const std::string& text : masks) {
        ClFileFilterEditDlg edit;
        edit.SetFilterText(text);
        edit.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
        const QString ends = CharactersBeforeLineEnds(*edit.FilterEdit());
        EXPECT_FALSE(ends.isEmpty()) << text << ": the masks are longer than one line";
        for (const QChar end : ends)
            EXPECT_TRUE(end == u';' || end == u' ') << text << ": a line ends in " << QString(end).toStdString();
        // The value read back equals the text that was set, so nothing the field shows for
        // wrapping reaches the value.
        EXPECT_EQ(edit.FilterText().toStdString(), text);
        SaveScreenshot(edit, "filter-edit-long-masks");
    }
}

TEST(FileFilterEditDlg, TheMasksFieldEditsAsPlainText)
{
    // Keys typed at the end of "*.a;*.b" after the given caret moves.
    struct KeyCase {
        const char* name;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        const char* typed;
        const char* expected;
    };
    // From the end of "*.a;*.b" (caret at 7), three Lefts reach 4, just after the ';', and
    // Backspace removes the ';' alone. Home plus three Rights reaches 3, just before it. Five
    // Rights from Home reach 5, and four Lefts from the end reach 3. So each step crosses exactly
    // one visible character.
    const KeyCase cases[] = {
        {"type a separator", {}, ";*.c", "*.a;*.b;*.c"},
        {"backspace over a separator", {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}, {Qt::Key_Left, {}},
                                        {Qt::Key_Backspace, {}}}, "", "*.a*.b"},
        {"delete a separator", {{Qt::Key_Home, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}},
                                {Qt::Key_Delete, {}}}, "", "*.a*.b"},
        {"one step past a separator", {{Qt::Key_Home, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}},
                                       {Qt::Key_Right, {}}, {Qt::Key_Right, {}}, {Qt::Key_Right, {}}}, "x",
         "*.a;*x.b"},
        {"one step back past a separator", {{Qt::Key_Left, {}}, {Qt::Key_Left, {}}, {Qt::Key_Left, {}},
                                            {Qt::Key_Left, {}}}, "x", "*.ax;*.b"},
        {"undo a separator", {}, ";", "*.a;*.b"},
    };
    for (const KeyCase& keyCase : cases) {
        ClFileFilterEditDlg edit;
        edit.SetFilterText("*.a;*.b");
        QPlainTextEdit* field = edit.FilterEdit();
        // Every case starts with the caret after the last character.
        field->moveCursor(QTextCursor::End);
        for (const auto& [key, modifiers] : keyCase.keys)
            QTest::keyClick(field, key, modifiers);
        QTest::keyClicks(field, QString::fromLatin1(keyCase.typed));
        // Undo has to remove the typed ';' in one step and leave the text as it began.
        if (std::string_view(keyCase.name) == "undo a separator")
            field->undo();
        EXPECT_EQ(edit.FilterText().toStdString(), keyCase.expected) << keyCase.name;
    }
}

// Typing, copying and pasting by keys as a person would, then taking the edits
// back one by one and bringing them back again.
TEST(FileFilterEditDlg, UndoAndRedoGoOneEditAtATime)
{
    ClFileFilterEditDlg edit;
    edit.SetFilterText("*.a;*.b");
    edit.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&edit));
    QPlainTextEdit* field = edit.FilterEdit();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    // The typed run is one undo step. Select-all, copy and Ctrl+End move the caret to the end
    // without editing, and the paste that follows doubles the text.
    QTest::keyClicks(field, ";*.TYPED");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(field, "X");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, ";*.c");
    // The five Backspaces remove "c", ".", "*", ";" and then the "D" of TYPED, crossing a
    // separator while still making one undo step.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Right);
    QTest::keyClick(field, Qt::Key_Right);
    // The caret is after "*.", so the three Deletes remove "a", ";" and "*", giving "*..b;..." as
    // one undo step.
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(field, Qt::Key_Delete);

    // Each state, latest first.
    const std::string states[] = {
        "*..b;*.TYPED*.a;*.b;*.TYPE",         // the Delete run across a separator
        "*.a;*.b;*.TYPED*.a;*.b;*.TYPE",      // the Backspace run across a separator
        "*.a;*.b;*.TYPED*.a;*.b;*.TYPED;*.c",
        "*.a;*.b;*.TYPED*.a;*.b;*.TYPED", // the backspace
        "*.a;*.b;*.TYPED*.a;*.b;*.TYPEDX",
        "*.a;*.b;*.TYPED*.a;*.b;*.TYPED", // the paste
        "*.a;*.b;*.TYPED",
        "*.a;*.b",
    };
    ASSERT_EQ(edit.FilterText().toStdString(), states[0]);
    for (std::size_t back = 1; back < std::size(states); ++back) {
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(edit.FilterText().toStdString(), states[back]) << back << " undo";
    }
    // Once every edit is undone, nothing is left to undo, so the text set at the start is not on
    // the undo stack.
    EXPECT_FALSE(field->document()->isUndoAvailable());
    // back starts at 7 and is decremented before the body runs, so the redos see states 6 down to
    // 0 and end at the latest state.
    for (std::size_t back = std::size(states) - 1; back-- > 0;) {
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(edit.FilterText().toStdString(), states[back]) << back << " redo";
    }
}

// The clipboard gets the masks as they read, as plain text only; a paste takes
// only the text of what the clipboard holds. Dragging makes its data as a copy does.
TEST(FileFilterEditDlg, CopyGivesAndPasteTakesPlainTextOnly)
{
    ClFileFilterEditDlg edit;
    edit.SetFilterText("*.a;*.b");
    QPlainTextEdit* field = edit.FilterEdit();
    field->selectAll();
    field->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The clipboard gets one format, plain text. Its text matches the masks with no zero-width
    // marks in it.
    EXPECT_EQ(copied->formats(), QStringList{QStringLiteral("text/plain")});
    EXPECT_EQ(copied->text(), QStringLiteral("*.a;*.b"));

    // The clipboard takes ownership of the data given to setMimeData, so rich is not deleted here.
    auto* rich = new QMimeData;
    rich->setHtml(QStringLiteral("<b>*.html</b>"));
    rich->setText(QStringLiteral("*.c;*.d"));
    QApplication::clipboard()->setMimeData(rich);
    field->moveCursor(QTextCursor::End);
    // The ';' is typed first so that the pasted masks follow a separator.
    QTest::keyClicks(field, ";");
    field->paste();
    // Only the text part of the clipboard was pasted; its HTML part was ignored.
    EXPECT_EQ(edit.FilterText(), QStringLiteral("*.a;*.b;*.c;*.d"));
    const QString pasted = field->toPlainText();
    // The field holds one zero-width mark for each ';', the pasted ones included.
    EXPECT_EQ(pasted.count(QChar(0x200B)), pasted.count(u';')) << "the pasted text wraps at its separators";
}

TEST(AnyFileRule, ClearsOnlyWhatTheCheckedFilterExcludes)
{
    ClFileFilterList filters{{"Any", "*", false}, {"A", "*.a", true}, {"Dot", ".*", true}, {"B", "*.b", true}};
    // With row 3 ("*.b") checked, "Dot" (".*") is cleared while "A" and "B" stay checked, and
    // "Any" stays unchecked.
    ApplyAnyFileRule(filters, 3);
    EXPECT_EQ(Selected(filters), (std::vector<bool>{false, true, false, true}));
    filters[0].m_selected = true;
    // Checking the "*" row clears every other row.
    ApplyAnyFileRule(filters, 0);
    EXPECT_EQ(Selected(filters), (std::vector<bool>{true, false, false, false}));
}

} // namespace
