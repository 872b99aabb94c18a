// The folder dialogs: the parent cut of the multiple-folder dialog, "Add
// Selection" over real temporary folders, the one-folder dialog's start at
// the nearest existing folder, and folder lists whose columns fit their texts.

#include "engine/MessageTarget.h"
#include "support/TempTree.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ParentFolderForNextStart, CutsToTheParentAndNeverToNothing)
{
    // A trailing '/' is ignored before the cut. A path made only of slashes stays "/", and a text
    // with no '/' (or an empty one) comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/", "/a"}, {"/a/b", "/a"}, {"/data/", "/"}, {"/", "/"}, {"///", "/"}, {"name", "name"}, {"", ""},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ParentFolderForNextStart(given), expected) << given;
}

TEST(ShortenPathForStatus, KeepsThirtyFiveBytesWhole)
{
    const std::string exact(35, 'a');
    EXPECT_EQ(ShortenPathForStatus(exact), exact);
    // Thirty-six bytes become the first 35 followed by "...".
    EXPECT_EQ(ShortenPathForStatus(exact + "b"), exact + "...");
}

TEST(ShortenPathForStatus, CutsOnlyWhereACharacterEnds)
{
    // Thirty-three bytes of 'a' leave two bytes under the 35-byte limit, so the character starting
    // at byte 34 decides where the cut falls.
    const std::string head(33, 'a');
    const std::pair<std::string, std::string> cases[] = {
        {head + "\xC3\xA9" + "b", head + "\xC3\xA9..."}, // "é" ends at byte 35
        {head + "b\xC3\xA9", head + "b..."},             // "é" would be cut in two
        {head + "\xE2\x82\xAC" + "b", head + "..."},     // "€" would be cut after two bytes
        {head + "\xF0\x9F\x98\x80", head + "..."},       // four bytes from byte 34
        {head + "b\xE9" + "bb", head + "b\xE9..."},      // a byte that is not UTF-8 is one character
        {head + "\xC3\xC3\xA9", head + "\xC3..."},       // a lead byte without its follower
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(ShortenPathForStatus(given), expected) << given;
}

TEST(NearestExistingFolder, ClimbsToAFolderThatExists)
{
    TempTree tree;
    tree.MakeFolder("kept");
    const std::string kept = tree.PathOf("kept");
    // The climb goes past both missing levels, and the result has no trailing '/'.
    EXPECT_EQ(NearestExistingFolder(kept + "/gone/deeper/"), kept);
    EXPECT_EQ(NearestExistingFolder(kept), kept);
    // When nothing under the root exists, the climb ends at "/".
    EXPECT_EQ(NearestExistingFolder("/no-such-top-folder-kelvaron/x"), "/");
}

TEST(NearestShowableFolder, ClimbsPastANameThatIsNotUtf8)
{
    TempTree tree;
    tree.MakeFolder("caf\xE9/inner");
    // The expected folder is the parent of the folder whose name is not UTF-8.
    const std::string root = std::filesystem::path(tree.PathOf("caf\xE9")).parent_path().string();
    EXPECT_EQ(NearestShowableFolder(tree.PathOf("caf\xE9/inner")), root);
    // A missing path under that folder climbs to the same place.
    EXPECT_EQ(NearestShowableFolder(tree.PathOf("caf\xE9/gone/")), root);
    EXPECT_EQ(NearestShowableFolder("/"), "/");
}

class MultiDirSelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"alpha", "beta", "gamma", "delta"})
            tree.MakeFolder(std::string("root/") + name);
        // A file is written next to the four folders so that the list's count of 4 shows the file
        // was left out.
        tree.Write("root/file.txt", "not a folder");
        root = tree.PathOf("root");
        dialog.SetCurrentFolder(root);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The folder model reads the folder in the background, so the rows are waited for rather
        // than counted at once.
        ASSERT_TRUE(QTest::qWaitFor([this] { return ListedCount() == 4; }));
        // Sorting by column 0 puts the rows in name order.
        dialog.FolderList()->model()->sort(0);
    }

    // This counts only the rows under the list's root index, that is, the entries of the current
    // folder.
    int ListedCount() const { return dialog.Model()->rowCount(dialog.FolderList()->rootIndex()); }

    void SelectListed(std::initializer_list<const char*> names)
    {
        QTreeView* list = dialog.FolderList();
        list->clearSelection();
        for (const char* name : names) {
            // The index is looked up by path, so names can be given in any order. Each is added to
            // the selection as a whole row.
            const QModelIndex index = dialog.Model()->index(QString::fromStdString(root + "/" + name));
            list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    TempTree tree;
    std::string root;
    // dialog is declared last, so it is destroyed first, while the folders it shows still exist.
    ClMultiDirSelDlg dialog;
};

TEST_F(MultiDirSelDlgTest, OnlySubfoldersAreListed)
{
    EXPECT_EQ(ListedCount(), 4);
    EXPECT_EQ(dialog.FolderTree()->currentIndex(), dialog.Model()->index(QString::fromStdString(root)));
}

// The tree and the list share the width in their proportions; the text below
// the list spans the list's width.
TEST_F(MultiDirSelDlgTest, GrowingTheDialogStretchesTheListsAndMovesTheButtonsAndTheTreeShowsTheFolder)
{
    const QRect list = dialog.FolderList()->geometry();
    const QRect edit = dialog.FolderEdit()->geometry();
    const QRect treeRect = dialog.FolderTree()->geometry();
    const QRect add = dialog.AddSelectionButton()->geometry();
    // The dialog grows by 200 in width and 100 in height.
    dialog.resize(dialog.size() + QSize(200, 100));
    // The tree brings the starting folder into view once the folders above it are read.
    QTreeView* tree = dialog.FolderTree();
    EXPECT_TRUE(QTest::qWaitFor(
        [tree] { return tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())); }));
    const QRect grownTree = dialog.FolderTree()->geometry();
    const QRect grownList = dialog.FolderList()->geometry();
    // Taking away the tree's width gain compares everything but the width: the same place, and a
    // height that is 100 greater.
    EXPECT_EQ(grownTree.adjusted(0, 0, -(grownTree.width() - treeRect.width()), 0), treeRect.adjusted(0, 0, 0, 100));
    EXPECT_GT(grownTree.width(), treeRect.width());
    // The tree and the list keep their width ratio within 0.01.
    EXPECT_NEAR(double(grownTree.width()) / grownList.width(), double(treeRect.width()) / list.width(), 0.01);
    EXPECT_EQ(grownList.left() - grownTree.right(), list.left() - treeRect.right()) << "the gap between them stays";
    // The list's left edge moves by as much as the tree widened, its right edge moves 200 and its
    // bottom moves 100.
    EXPECT_EQ(grownList, list.adjusted(grownList.left() - list.left(), 0, 200, 100));
    EXPECT_EQ(dialog.FolderEdit()->geometry(), edit.adjusted(grownList.left() - list.left(), 100, 200, 100));
    // The Add Selection button keeps its size and moves with the bottom-right corner.
    EXPECT_EQ(dialog.AddSelectionButton()->geometry(), add.translated(200, 100));
    SaveScreenshot(dialog, "multi-folder-dialog-grown");
}

// A folder name longer than the tree is wide is shown whole: the tree scrolls
// sideways to it, and a wider dialog shows more of it.
TEST_F(MultiDirSelDlgTest, TheTreeShowsALongFolderNameWholeAndScrollsSidewaysToIt)
{
    const std::string name = "a folder whose name runs on well past the edge of the folder tree";
    tree.MakeFolder("root/alpha/" + name);
    QTreeView* folders = dialog.FolderTree();
    // The root is expanded first and then alpha. Each is read in the background, so the test waits
    // until the long row has a place.
    folders->expand(dialog.Model()->index(QString::fromStdString(root)));
    folders->expand(dialog.Model()->index(QString::fromStdString(root + "/alpha")));
    const QModelIndex longOne = dialog.Model()->index(QString::fromStdString(root + "/alpha/" + name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return folders->visualRect(longOne).isValid(); }));
    folders->scrollTo(longOne);
    QCoreApplication::processEvents();
    const int nameWidth = folders->fontMetrics().horizontalAdvance(QString::fromStdString(name));
    EXPECT_GE(folders->visualRect(longOne).width(), nameWidth) << "the name is not cut";
    QScrollBar& sideways = *folders->horizontalScrollBar();
    // A maximum above zero means the names are wider than the tree and can be scrolled to.
    EXPECT_GT(sideways.maximum(), 0);
    EXPECT_TRUE(sideways.isVisible());
    sideways.triggerAction(QAbstractSlider::SliderToMaximum);
    QCoreApplication::processEvents();
    EXPECT_LE(folders->visualRect(longOne).right(), folders->viewport()->width()) << "its end can be brought into view";
    SaveScreenshot(dialog, "multi-folder-dialog-long-name");

    const int shownBefore = folders->viewport()->width();
    dialog.resize(dialog.size() + QSize(300, 0));
    // Three hundred more pixels of dialog give the tree more than 50 of them.
    EXPECT_GT(folders->viewport()->width(), shownBefore + 50) << "a wider dialog shows more of the tree";
}

// Two hundred folders, the starting folder far down among them, and one folder
// above it with a subfolder to read later.
class MultiDirFollowTest : public ::testing::Test {
protected:
    MultiDirFollowTest()
    {
        // The names run from f1000 to f1199. With four digits each, they sort by name in the same
        // order as their numbers.
        for (int i = 0; i < 200; ++i)
            tree.MakeFolder("many/f" + std::to_string(1000 + i));
        tree.MakeFolder("many/f1010/sub");
        // f1180 lies far down the list, so the tree has to scroll to bring it into view.
        start = tree.PathOf("many/f1180");
        dialog.SetCurrentFolder(start);
        // At its minimum size the tree is short, so the start folder is not in view unless the
        // tree has scrolled to it.
        dialog.resize(dialog.minimumSize());
    }

    QModelIndex IndexOf(const std::string& path) const { return dialog.Model()->index(QString::fromStdString(path)); }
    bool StartInView() const
    {
        QTreeView& folders = *dialog.FolderTree();
        return folders.viewport()->rect().intersects(folders.visualRect(IndexOf(start)));
    }
    // Waits until `folder` has been read and the model has sorted it.
    void WaitUntilReadAndSorted(const std::string& folder)
    {
        // Both spies are made before waiting, so signals that come during the wait are not missed.
        QSignalSpy loaded(dialog.Model(), &QFileSystemModel::directoryLoaded);
        QSignalSpy sorted(dialog.Model(), &QAbstractItemModel::layoutChanged);
        qsizetype sortsBefore = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (const QList<QVariant>& signal : loaded) {
                    // sortsBefore is set once, when the signal for this folder's load is first
                    // seen, to the number of layout changes so far. A later layout change is then
                    // the sort that followed the read.
                    if (sortsBefore < 0 && signal.at(0).toString().toStdString() == folder)
                        sortsBefore = sorted.count();
                }
                return sortsBefore >= 0 && sorted.count() > sortsBefore;
            },
            30000));
        // Processing events lets the view apply the sorted layout before anything is measured.
        QCoreApplication::processEvents();
    }

    TempTree tree;
    std::string start;
    ClMultiDirSelDlg dialog;
};

TEST_F(MultiDirFollowTest, OnceTheStartFolderHasBeenShownLaterReadsMoveNothing)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsFollowingStart(); }, 30000));
    EXPECT_TRUE(StartInView());
    QScrollBar& bar = *dialog.FolderTree()->verticalScrollBar();
    // The tree is scrolled to the top. The read and sort of f1010 that follow must not move it
    // back to the start folder.
    bar.setValue(0);
    dialog.FolderTree()->expand(IndexOf(tree.PathOf("many/f1010")));
    WaitUntilReadAndSorted(tree.PathOf("many/f1010"));
    // The f1010 folder holds one folder, "sub".
    EXPECT_EQ(dialog.Model()->rowCount(IndexOf(tree.PathOf("many/f1010"))), 1);
    EXPECT_EQ(bar.value(), 0);
}

TEST_F(MultiDirFollowTest, TheUsersFirstScrollEndsTheFollowing)
{
    dialog.show();
    ASSERT_TRUE(dialog.IsFollowingStart());
    QWidget& rows = *dialog.FolderTree()->viewport();
    // This is one wheel notch downward (angle delta -120), sent straight to the rows.
    QWheelEvent wheel(QPointF(10, 10), rows.mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&rows, &wheel);
    EXPECT_FALSE(dialog.IsFollowingStart());
    const int value = dialog.FolderTree()->verticalScrollBar()->value();
    // The read and sort of "many" finish after the scroll, and neither the scroll value nor the
    // view goes back to the start folder.
    WaitUntilReadAndSorted(tree.PathOf("many"));
    EXPECT_EQ(dialog.FolderTree()->verticalScrollBar()->value(), value);
    EXPECT_FALSE(StartInView());
}

// Bringing the starting folder into view scrolls the tree down to it, not
// sideways past the start of the names around it.
TEST(MultiDirSelDlgStart, TheTreeShowsTheNamesAroundTheStartFromTheirBeginning)
{
    TempTree tree;
    tree.MakeFolder("start");
    tree.MakeFolder("a sibling folder whose name runs on well past the edge of the folder tree");
    ClMultiDirSelDlg dialog;
    dialog.SetCurrentFolder(tree.PathOf("start"));
    // Wide enough at any scale for "start" to begin in the left half of the tree.
    dialog.resize(1000, 500);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsFollowingStart(); }, 30000));
    const QScrollBar& sideways = *dialog.FolderTree()->horizontalScrollBar();
    EXPECT_GT(sideways.maximum(), 0);
    // The names are wider than the tree, yet it stays scrolled fully left.
    EXPECT_EQ(sideways.value(), 0);
}

TEST(FolderDialog, OpensAtTheNearestExistingFolderAndGivesTheChosenOne)
{
    TempTree tree;
    tree.MakeFolder("kept");
    const std::string kept = tree.PathOf("kept");
    // The removed subfolder does not exist, so the dialog opens one level up, at kept.
    CFolderDialog dialog(kept + "/removed/", nullptr);
    EXPECT_TRUE(CFolderDialog::UsesWidgetDialog());
    EXPECT_EQ(dialog.Dialog().directory().absolutePath().toStdString(), kept);
    ModalDriver driver;
    std::string status;
    // This runs once the modal dialog is shown, and it reads the status from the window title.
    driver.Then([&status](QDialog& shown) {
        status = shown.windowTitle().toStdString();
        SaveScreenshot(shown, "folder-dialog");
        shown.accept();
    });
    // Accepting gives IDOK, and the chosen folder is the one the dialog opened at.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolderPath(), kept);
    EXPECT_EQ(status, "Current Selection: " + ShortenPathForStatus(kept)) << "the status names where it opened";

    CFolderDialog cancelled(kept, nullptr);
    driver.Then([](QDialog& shown) { shown.reject(); });
    // Cancel gives IDCANCEL, and GetFolderPath still holds the folder the dialog opened at.
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetFolderPath(), kept);
}

// Waits until `list` shows `rows` folders with their dates, then lets the
// view lay them out.
void WaitForDatedRows(const QTreeView& list, int rows)
{
    // Column 3 of the file-system model is the modified date. It fills in after the rows appear,
    // so the test waits until no date cell is empty.
    constexpr int kDateColumn = 3;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QAbstractItemModel& model = *list.model();
        if (model.rowCount(list.rootIndex()) != rows)
            return false;
        for (int row = 0; row < rows; ++row) {
            if (model.index(row, kDateColumn, list.rootIndex()).data().toString().isEmpty())
                return false;
        }
        return true;
    }));
    QCoreApplication::processEvents();
}

// Every column shown is as wide as its widest text and its heading.
void ExpectColumnsFit(const QTreeView& list)
{
    const QHeaderView& header = *list.header();
    const QAbstractItemView& view = list;
    int shown = 0;
    for (int column = 0; column < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        ++shown;
        const std::string heading = list.model()->headerData(column, Qt::Horizontal).toString().toStdString();
        // The first check is that the column fits its widest cell. The second is that it fits its
        // heading.
        EXPECT_GE(header.sectionSize(column), view.sizeHintForColumn(column)) << heading;
        EXPECT_GE(header.sectionSize(column), header.sectionSizeHint(column)) << heading;
    }
    // At least three columns are shown.
    EXPECT_GE(shown, 3);
}

TEST(FolderDialog, EachColumnOfTheFolderListFitsItsTexts)
{
    TempTree tree;
    for (const char* name : {"alpha", "beta", "gamma"})
        tree.MakeFolder(name);
    {
        // This dialog is destroyed at the end of its block, before the other file dialog below is
        // made.
        CFolderDialog dialog(tree.Folder(), nullptr);
        QTreeView* list = dialog.DetailList();
        ASSERT_NE(list, nullptr);
        dialog.Dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog.Dialog()));
        EXPECT_TRUE(list->isVisible()) << "the dialog opens with its details";
        WaitForDatedRows(*list, 3);
        ExpectColumnsFit(*list);
        SaveScreenshot(dialog.Dialog(), "folder-dialog-columns");
    }
    // Qt's dialogs in every program read the columns the last one left: widths only.
    QFileDialog other(nullptr, QString(), QString::fromStdString(tree.Folder()));
    // Without the native dialog, the file dialog builds Qt's own widgets, among them the tree
    // named "treeView".
    other.setOption(QFileDialog::DontUseNativeDialog);
    const auto* otherList = other.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(otherList, nullptr);
    // A new dialog finds the date column still Interactive, so resize modes did not carry over.
    EXPECT_EQ(otherList->header()->sectionResizeMode(3), QHeaderView::Interactive);
}

// The status names the folder Choose gives: the one clicked, and after a
// double click into a folder (nothing is selected in it then) that folder;
// also after going up with Backspace and back with the Back button.
TEST(FolderDialog, TheStatusNamesTheFolderChooseGivesAsTheUserGoesInAndOut)
{
    TempTree tree;
    tree.MakeFolder("outer/inner");
    const std::string outer = tree.PathOf("outer");
    const std::string inner = tree.PathOf("outer/inner");
    CFolderDialog dialog(outer, nullptr);
    std::vector<std::pair<std::string, std::string>> statusAndChoice;
    ModalDriver driver;
    driver.Then([&](QDialog& shown) {
        const auto note = [&] {
            // Processing events first lets the title and the selection catch up with the last
            // input. value(0) gives an empty text when nothing is selected.
            QCoreApplication::processEvents();
            statusAndChoice.emplace_back(shown.windowTitle().toStdString(),
                                         dialog.Dialog().selectedFiles().value(0).toStdString());
        };
        QTreeView* list = dialog.DetailList();
        WaitForDatedRows(*list, 1);
        note();
        // Row 0 is inner, the only folder in outer.
        const QPoint row = list->visualRect(list->model()->index(0, 0, list->rootIndex())).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row);
        note();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row);
        note();
        SaveScreenshot(shown, "folder-dialog-inside");
        // Backspace goes up from inner to outer.
        QTest::keyClick(list, Qt::Key_Backspace);
        note();
        auto* back = shown.findChild<QAbstractButton*>(QStringLiteral("backButton"));
        ASSERT_NE(back, nullptr);
        QTest::mouseClick(back, Qt::LeftButton);
        note();
        shown.accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const char* const steps[] = {"opened", "clicked", "double-clicked into", "gone up", "gone back"};
    // These are the expected folders, one for each step, in the same order.
    const std::string* const folders[] = {&outer, &inner, &inner, &outer, &inner};
    ASSERT_EQ(statusAndChoice.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(statusAndChoice[i].first, "Current Selection: " + ShortenPathForStatus(*folders[i])) << steps[i];
        EXPECT_EQ(statusAndChoice[i].second, *folders[i]) << steps[i];
    }
    // The dialog was accepted after Back had returned to inner, so inner is the result.
    EXPECT_EQ(dialog.GetFolderPath(), inner);
}

// Going up, back and forward after a click on a subfolder: at every step the
// status names a folder, Choose is enabled and gives that folder, and Choose
// clicked at the end adds the folder the status names.
TEST(FolderDialog, ChooseGivesTheFolderTheStatusNamesAfterUpBackAndForward)
{
    TempTree tree;
    tree.MakeFolder("outer/a");
    tree.MakeFolder("outer/b");
    const std::string outer = tree.PathOf("outer");
    const std::string a = tree.PathOf("outer/a");
    // above is the parent of outer.
    const std::string above = std::filesystem::path(outer).parent_path().string();
    struct Step {
        const char* button; // none: a click on subfolder "a"
        const std::string* folder;
    };
    // Each step lists the button clicked and the folder that the status and the choice are
    // expected to name afterwards.
    const Step steps[] = {{nullptr, &a},
                          {"toParentButton", &above},
                          {"backButton", &a},
                          {"forwardButton", &above},
                          {"backButton", &a}};
    CFolderDialog dialog(outer, nullptr);
    ModalDriver driver;
    driver.Then([&](QDialog& shown) {
        QTreeView* list = dialog.DetailList();
        WaitForDatedRows(*list, 2);
        auto* buttons = shown.findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QPushButton* choose = buttons->button(QDialogButtonBox::Open);
        ASSERT_NE(choose, nullptr);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.button ? step.button : "click on a");
            if (step.button) {
                auto* button = shown.findChild<QAbstractButton*>(QString::fromLatin1(step.button));
                ASSERT_NE(button, nullptr);
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                const auto* folders = qobject_cast<const QFileSystemModel*>(list->model());
                ASSERT_NE(folders, nullptr);
                const QModelIndex row = folders->index(QString::fromStdString(a));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(row).center());
            }
            // Processing events lets the title and Choose update before they are checked.
            QCoreApplication::processEvents();
            EXPECT_EQ(shown.windowTitle().toStdString(), "Current Selection: " + ShortenPathForStatus(*step.folder));
            EXPECT_TRUE(choose->isEnabled());
            EXPECT_EQ(dialog.Dialog().selectedFiles().value(0).toStdString(), *step.folder);
        }
        SaveScreenshot(shown, "folder-dialog-after-back");
        // Choose is clicked after the last Back, when both the status and the choice name a.
        QTest::mouseClick(choose, Qt::LeftButton);
        // A grey Choose takes no click: the dialog is closed so the test ends.
        if (shown.isVisible())
            shown.reject();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK) << "Choose did not close the dialog";
    EXPECT_EQ(dialog.GetFolderPath(), a);
}

TEST_F(MultiDirSelDlgTest, EachColumnOfTheSubfolderListFitsItsTexts)
{
    tree.MakeFolder("root/a subfolder whose name is longer than the column it starts in");
    // Five rows are the four folders from SetUp plus the new one, which the model picks up.
    WaitForDatedRows(*dialog.FolderList(), 5);
    ExpectColumnsFit(*dialog.FolderList());
}

// Each column of the subfolder list leaves a blank after its widest text, so
// no name runs into the next column.
TEST_F(MultiDirSelDlgTest, TheSubfolderListsColumnsKeepAGapAfterTheirTexts)
{
    tree.MakeFolder("root/documents");
    WaitForDatedRows(*dialog.FolderList(), 5);
    QTreeView& list = *dialog.FolderList();
    const QHeaderView& header = *list.header();
    // The gap is one and a half average character widths in integer pixels. An average width of 7
    // gives 10.
    const int gap = list.fontMetrics().averageCharWidth() * 3 / 2;
    // The last column is left out of the check, since only columns followed by another column are
    // checked.
    for (int column = 0; column + 1 < header.count(); ++column) {
        if (header.isSectionHidden(column))
            continue;
        int widest = 0;
        for (int row = 0; row < list.model()->rowCount(list.rootIndex()); ++row) {
            const QModelIndex cell = list.model()->index(row, column, list.rootIndex());
            // The icon's width is counted only for cells that show an icon.
            const QSize icon = cell.data(Qt::DecorationRole).isNull() ? QSize() : list.iconSize();
            widest = std::max(widest, icon.width() + list.fontMetrics().horizontalAdvance(cell.data().toString()));
        }
        EXPECT_GE(header.sectionSize(column) - widest, gap) << "column " << column;
    }
    SaveScreenshot(dialog, "multi-folder-dialog-columns");
}

// The leftmost column of `picture`, between `left` and `right`, that holds a
// pixel of `ink` (a glyph's stem is drawn in the text colour itself); -1 when
// none does.
int FirstInkColumn(const QImage& picture, int left, int right, const QColor& ink)
{
    const auto isInk = [&ink](const QColor& colour) {
        // A pixel counts as ink when its three channels differ from the ink colour by less than 60
        // in total. This lets pixels near the text colour count as well.
        return std::abs(colour.red() - ink.red()) + std::abs(colour.green() - ink.green()) +
                   std::abs(colour.blue() - ink.blue()) <
               60;
    };
    // The scan is limited to the picture's width and goes column by column from the left, so the
    // first column found is the leftmost.
    for (int x = std::max(0, left); x < std::min(picture.width(), right); ++x) {
        for (int y = 0; y < picture.height(); ++y) {
            if (isInk(picture.pixelColor(x, y)))
                return x;
        }
    }
    return -1;
}

// The "Name" heading begins where the names under it begin, give or take the
// few pixels by which the style insets a heading and a cell differently.
TEST_F(MultiDirSelDlgTest, TheNameHeadingBeginsOverTheNames)
{
    WaitForDatedRows(*dialog.FolderList(), 4);
    QTreeView& list = *dialog.FolderList();
    const QHeaderView& header = *list.header();
    const QImage heading = header.viewport()->grab().toImage();
    const QImage rows = list.viewport()->grab().toImage();
    // The grabbed pictures are in device pixels, so the logical section edges are multiplied by
    // this ratio.
    const qreal scale = heading.devicePixelRatio();
    const int left = int(header.sectionViewportPosition(0) * scale);
    const int right = int((header.sectionViewportPosition(0) + header.sectionSize(0)) * scale);
    // The scan of the heading skips the first two logical pixels of the section.
    const int headingStart = FirstInkColumn(heading, left + int(2 * scale), right, header.palette().color(QPalette::ButtonText));
    const int namesStart = FirstInkColumn(rows, left, right, list.palette().color(QPalette::Text));
    ASSERT_GE(headingStart, 0);
    ASSERT_GE(namesStart, 0);
    // Three logical pixels of difference are allowed between the heading and the names.
    EXPECT_LE(std::abs(headingStart - namesStart), int(3 * scale))
        << "heading at " << headingStart << ", names at " << namesStart;
    SaveScreenshot(dialog, "multi-folder-dialog-heading");
}

TEST_F(MultiDirSelDlgTest, TwoAddSelectionRoundsGiveFourLinesAfterTheTextAndOkCutsToTheParent)
{
    // The text starts with one line that ends in a line break, so the added paths go on new lines
    // after it.
    dialog.SetFolderText("/existing/\n");
    SelectListed({"alpha", "beta"});
    dialog.OnAddSelection();
    SelectListed({"delta", "gamma"});
    dialog.OnAddSelection();
    SaveScreenshot(dialog, "multi-folder-dialog");
    EXPECT_EQ(dialog.GetFolderText(),
              "/existing/\n" + root + "/alpha\n" + root + "/beta\n" + root + "/delta\n" + root + "/gamma\n");
    // The current folder becomes the last path added.
    EXPECT_EQ(dialog.GetCurrentFolder(), root + "/gamma");
    dialog.accept();
    // Accepting cuts the current folder to its parent, the root.
    EXPECT_EQ(dialog.GetCurrentFolder(), root);
}

TEST_F(MultiDirSelDlgTest, AddSelectionWithNothingSelectedOnlyTidiesTheText)
{
    dialog.SetFolderText("  \n/a/  \n\n");
    dialog.FolderList()->clearSelection();
    dialog.OnAddSelection();
    // Blank lines are dropped and blanks at the ends of lines are trimmed. The '/' is kept, and
    // one line break ends the text.
    EXPECT_EQ(dialog.GetFolderText(), "/a/\n");
    dialog.SetFolderText("");
    dialog.OnAddSelection();
    // An empty text stays empty, and no line break is added to it.
    EXPECT_EQ(dialog.GetFolderText(), "");
}

} // namespace
