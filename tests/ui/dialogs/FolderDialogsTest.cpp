// The folder dialogs: the parent cut of the multiple-folder dialog, "Add
// Selection" over real temporary folders, and the one-folder dialog's start at
// the nearest existing folder.

#include "engine/MessageTarget.h"
#include "support/TempTree.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(ParentFolderForNextStart, CutsToTheParentAndNeverToNothing)
{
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
    EXPECT_EQ(ShortenPathForStatus(exact + "b"), exact + "...");
}

TEST(NearestExistingFolder, ClimbsToAFolderThatExists)
{
    TempTree tree;
    tree.MakeFolder("kept");
    const std::string kept = tree.PathOf("kept");
    EXPECT_EQ(NearestExistingFolder(kept + "/gone/deeper/"), kept);
    EXPECT_EQ(NearestExistingFolder(kept), kept);
    EXPECT_EQ(NearestExistingFolder("/no-such-top-folder-kelvaron/x"), "/");
}

class MultiDirSelDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"alpha", "beta", "gamma", "delta"})
            tree.MakeFolder(std::string("root/") + name);
        tree.Write("root/file.txt", "not a folder");
        root = tree.PathOf("root");
        dialog.SetCurrentFolder(root);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        ASSERT_TRUE(QTest::qWaitFor([this] { return ListedCount() == 4; }));
        dialog.FolderList()->model()->sort(0);
    }

    int ListedCount() const { return dialog.Model()->rowCount(dialog.FolderList()->rootIndex()); }

    void SelectListed(std::initializer_list<const char*> names)
    {
        QTreeView* list = dialog.FolderList();
        list->clearSelection();
        for (const char* name : names) {
            const QModelIndex index = dialog.Model()->index(QString::fromStdString(root + "/" + name));
            list->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    TempTree tree;
    std::string root;
    ClMultiDirSelDlg dialog;
};

TEST_F(MultiDirSelDlgTest, OnlySubfoldersAreListed)
{
    EXPECT_EQ(ListedCount(), 4);
    EXPECT_EQ(dialog.FolderTree()->currentIndex(), dialog.Model()->index(QString::fromStdString(root)));
}

TEST_F(MultiDirSelDlgTest, GrowingTheDialogStretchesTheListsAndMovesTheButtonsAndTheTreeShowsTheFolder)
{
    const QRect list = dialog.FolderList()->geometry();
    const QRect edit = dialog.FolderEdit()->geometry();
    const QRect treeRect = dialog.FolderTree()->geometry();
    const QRect add = dialog.AddSelectionButton()->geometry();
    dialog.resize(dialog.size() + QSize(200, 100));
    // The tree brings the starting folder into view once the folders above it are read.
    QTreeView* tree = dialog.FolderTree();
    EXPECT_TRUE(QTest::qWaitFor(
        [tree] { return tree->viewport()->rect().intersects(tree->visualRect(tree->currentIndex())); }));
    EXPECT_EQ(dialog.FolderList()->geometry(), list.adjusted(0, 0, 200, 100));
    EXPECT_EQ(dialog.FolderEdit()->geometry(), edit.adjusted(0, 100, 200, 100));
    EXPECT_EQ(dialog.FolderTree()->geometry(), treeRect.adjusted(0, 0, 0, 100));
    EXPECT_EQ(dialog.AddSelectionButton()->geometry(), add.translated(200, 100));
    SaveScreenshot(dialog, "multi-folder-dialog-grown");
}

TEST_F(MultiDirSelDlgTest, TwoAddSelectionRoundsGiveFourLinesAfterTheTextAndOkCutsToTheParent)
{
    dialog.SetFolderText("/existing/\n");
    SelectListed({"alpha", "beta"});
    dialog.OnAddSelection();
    SelectListed({"delta", "gamma"});
    dialog.OnAddSelection();
    SaveScreenshot(dialog, "multi-folder-dialog");
    EXPECT_EQ(dialog.GetFolderText(),
              "/existing/\n" + root + "/alpha\n" + root + "/beta\n" + root + "/delta\n" + root + "/gamma\n");
    EXPECT_EQ(dialog.GetCurrentFolder(), root + "/gamma");
    dialog.accept();
    EXPECT_EQ(dialog.GetCurrentFolder(), root);
}

TEST_F(MultiDirSelDlgTest, AddSelectionWithNothingSelectedOnlyTidiesTheText)
{
    dialog.SetFolderText("  \n/a/  \n\n");
    dialog.FolderList()->clearSelection();
    dialog.OnAddSelection();
    EXPECT_EQ(dialog.GetFolderText(), "/a/\n");
    dialog.SetFolderText("");
    dialog.OnAddSelection();
    EXPECT_EQ(dialog.GetFolderText(), "");
}

TEST(FolderDialog, OpensAtTheNearestExistingFolderAndGivesTheChosenOne)
{
    TempTree tree;
    tree.MakeFolder("kept");
    const std::string kept = tree.PathOf("kept");
    CFolderDialog dialog(kept + "/removed/", nullptr);
    EXPECT_TRUE(CFolderDialog::UsesWidgetDialog());
    EXPECT_EQ(dialog.Dialog().directory().absolutePath().toStdString(), kept);
    ModalDriver driver;
    driver.Then([](QDialog& shown) {
        SaveScreenshot(shown, "folder-dialog");
        shown.accept();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetFolderPath(), kept);

    CFolderDialog cancelled(kept, nullptr);
    driver.Then([](QDialog& shown) { shown.reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
    EXPECT_EQ(cancelled.GetFolderPath(), kept);
}

} // namespace
