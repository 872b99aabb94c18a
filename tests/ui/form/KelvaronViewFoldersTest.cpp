// The view's folder commands over real widgets, a real document, a sandboxed
// settings file and real temporary folders: enable rules, Add, Multi-Add,
// Remove, Clear, the protect checks and a configuration file round trip.

#include "ui/form/KelvaronView.h"
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "app/SettingsSandbox.h"
#include "ui/controls/ImageButton.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/form/LocationsPage.h"
#include "ui/form/LocationsTabCtrl.h"
#include "platform/Process.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempTree.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"

#include <QFileDialog>
#include <QPlainTextEdit>
#include <QListWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Folders = std::vector<std::string>;

class ViewFoldersTest : public ::testing::Test {
protected:
    ViewFoldersTest()
    {
        // The defaults protect three folders, while the document protects only /usr/. Each of the
        // three lists starts with a known content.
        SettingsSandbox::Bind(settings);
        settings.m_defaultProtectFolders = {"/usr/", "/etc/", "/var/"};
        doc.m_includeFolders = {"/a/", "/b/", "/c/"};
        doc.m_excludeFolders = {"/x/"};
        doc.m_protectFolders = {"/usr/"};
        view = std::make_unique<ClKelvaronView>(doc, settings, GetFileFilterStore());
        // Registering the view lets the document's updates reach it. The destructor unregisters it
        // again.
        doc.AddView(view.get());
        // Fills the three pages from the document before the test looks at them.
        view->OnUpdate(nullptr, 0, nullptr);
        view->show();
        doc.SetModifiedFlag(false);
    }
    ~ViewFoldersTest() override
    {
        // Puts the engine back to idle whatever run state a test left set.
        doc.m_engine.m_runState.store(kScanIdle);
        doc.RemoveView(view.get());
    }

    CLocationsTabCtrl& Tabs() const { return *view->GetForm().locations; }

    // Asks the view's update handler about command id and returns whether it enabled it. The
    // handler must report the command as handled.
    bool Enabled(unsigned id) const
    {
        ClCmdUI cmdUI(id);
        EXPECT_TRUE(view->OnUpdateCommand(cmdUI));
        return cmdUI.IsEnabled();
    }

    // The pages and the document hold the same three lists; the settings' own
    // copy is left alone until they save.
    void ExpectListsInStep(const Folders& include, const Folders& exclude, const Folders& protect) const
    {
        Folders pageInclude, pageExclude, pageProtect;
        Tabs().CollectLists(pageInclude, pageExclude, pageProtect);
        EXPECT_EQ(pageInclude, include);
        EXPECT_EQ(pageExclude, exclude);
        EXPECT_EQ(pageProtect, protect);
        EXPECT_EQ(doc.m_includeFolders, include);
        EXPECT_EQ(doc.m_excludeFolders, exclude);
        EXPECT_EQ(doc.m_protectFolders, protect);
        EXPECT_TRUE(settings.m_includeFolders.empty());
        EXPECT_TRUE(settings.m_excludeFolders.empty());
    }

    // The folder dialog of Add, answered with `folder`; then a message box, when one is expected.
    void AddThroughDialog(ModalDriver& driver, const std::string& folder, bool expectBox = false)
    {
        // Queues a step for the next dialog shown: point the folder dialog at folder and accept
        // it, as if the user picked it.
        driver.Then([folder](QDialog& shown) {
            static_cast<QFileDialog&>(shown).setDirectory(QString::fromStdString(folder));
            shown.accept();
        });
        // A message box answer is queued only when one is expected, so an unexpected box shows up
        // in the driver's records.
        if (expectBox)
            driver.Answer(QMessageBox::Ok);
        view->OnAddFolder();
    }

    SettingsSandbox sandbox;
    ClAppSettings settings;
    ClKelvaronDoc doc;
    std::unique_ptr<ClKelvaronView> view;
};

TEST_F(ViewFoldersTest, CommandsFollowRunStatePageSelectionAndCount)
{
    struct Case {
        int runState;
        int page;
        int count;
        int sel;
        bool add, remove, clear, up, down;
    };
    // Run state 0 is idle; any other state used here disables every command. Page 2 offers none of
    // the commands. With no selection, Move Down stays enabled while Move Up does not. Remove
    // needs a selection, Clear needs a non-empty list, Up needs a row above, and Down needs a row
    // below.
    const Case cases[] = {
        {0, 0, 3, -1, true, false, true, false, true},    {0, 0, 3, 0, true, true, true, false, true},
        {0, 0, 3, 1, true, true, true, true, true},       {0, 0, 3, 2, true, true, true, true, false},
        {0, 0, 0, -1, true, false, false, false, false},  {0, 1, 1, 0, true, true, true, false, false},
        {0, 2, 3, -1, false, false, false, false, false}, {1, 0, 3, 1, false, false, false, false, false},
        {2, 0, 3, 1, false, false, false, false, false},  {2, 1, 1, -1, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.runState << " page " << c.page << " count " << c.count
                                        << " sel " << c.sel);
        // The count chooses between an empty include list and three folders. Page 1 always holds
        // its one folder "/x/", which is why its cases have a count of 1.
        doc.m_includeFolders = c.count == 0 ? Folders{} : Folders{"/a/", "/b/", "/c/"};
        view->OnUpdate(nullptr, 0, nullptr);
        Tabs().setCurrentIndex(c.page);
        Tabs().SetCurrentListSel(c.sel);
        doc.m_engine.m_runState.store(c.runState);
        EXPECT_EQ(Enabled(ID_FOLDER_ADD), c.add);
        EXPECT_EQ(Enabled(ID_FOLDER_MULTI_ADD), c.add);
        EXPECT_EQ(Enabled(ID_FOLDER_REMOVE), c.remove);
        EXPECT_EQ(Enabled(ID_FOLDER_CLEAR), c.clear);
        EXPECT_EQ(Enabled(ID_FOLDER_MOVE_UP), c.up);
        EXPECT_EQ(Enabled(ID_FOLDER_MOVE_DOWN), c.down);
        // Reset before the next case so its refresh and selection happen while idle.
        doc.m_engine.m_runState.store(kScanIdle);
    }
}

TEST_F(ViewFoldersTest, AddStoresOneTrailingSlashRefusesARepeatAndKeepsCaseApart)
{
    TempTree tree;
    tree.MakeFolder("data");
    tree.MakeFolder("Data");
    const std::string lower = tree.PathOf("data");
    ModalDriver driver;
    // "/" is kept as it is, the triple slash shrinks to one, and "Data" is added beside "data"
    // because case keeps them apart.
    AddThroughDialog(driver, "/");
    AddThroughDialog(driver, lower + "///");
    AddThroughDialog(driver, tree.PathOf("Data"));
    ExpectListsInStep({"/a/", "/b/", "/c/", "/", lower + "/", tree.PathOf("Data") + "/"}, {"/x/"}, {"/usr/"});
    EXPECT_TRUE(doc.IsModified());
    // LastScanDir holds the most recently added folder with its trailing slash.
    EXPECT_EQ(settings.ReadProfileString("LastScanDir", ""), tree.PathOf("Data") + "/");

    doc.SetModifiedFlag(false);
    // Adding "data" again is refused with a box. The list stays at six and nothing is marked, yet
    // LastScanDir still moves to the refused folder.
    AddThroughDialog(driver, lower, true);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "The directory is already in the scan directories list");
    EXPECT_EQ(doc.m_includeFolders.size(), 6u);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(settings.ReadProfileString("LastScanDir", ""), lower + "/");
}

TEST_F(ViewFoldersTest, AFolderThatCannotBeKeptInTheSettingsIsToldOnce)
{
    TempTree tree;
    // The settings folder is made read-only so that saving the settings fails. Where no read-only
    // folder can be made, the test is skipped.
    sandbox.Tree().MakeFolder("config/Orvantis");
    ReadOnlyFolder readOnly(sandbox.ConfigFolder() + "/Orvantis");
    if (!readOnly.Available())
        GTEST_SKIP() << "no read-only folder can be had here";
    ModalDriver driver;
    // Only the first Add expects a box; the second must save silently, so the failure is told
    // once. Both folders are still added, giving 3 + 2 = 5.
    AddThroughDialog(driver, tree.MakeFolder("first"), true);
    AddThroughDialog(driver, tree.MakeFolder("second"));

    EXPECT_TRUE(driver.AllStepsRan());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
              "Unable to save the settings to " + sandbox.SettingsFile() + ".\n" + SystemErrorText(readOnly.Error()));
    EXPECT_EQ(doc.m_includeFolders.size(), 5u);
}

TEST_F(ViewFoldersTest, MultiAddSplitsTheTextCountsRepeatsAndSkipsRelativeLines)
{
    settings.WriteProfileString("LastScanDir", "/start/here/");
    ModalDriver driver;
    driver.Then([](QDialog& shown) {
        auto& dialog = static_cast<ClMultiDirSelDlg&>(shown);
        // The dialog opens on the current page's list, here the exclude page, so it is prefilled
        // with "/x/" and a newline.
        EXPECT_EQ(dialog.GetFolderText(), "/x/\n");
        // Tracing the text: "/x/" is already listed, so it is a duplicate. The blank line is
        // ignored, "  /y//  " trims to "/y/", and "relative/z" is skipped. "/y" repeats an earlier
        // line, so it is a duplicate, and "/w" is new. The result is 2 added, 2 duplicates and 1
        // skipped.
        dialog.SetFolderText("/x/\r\n\r\n  /y//  \r\nrelative/z\n/y\n/w");
        dialog.accept();
    });
    driver.Answer(QMessageBox::Ok);
    Tabs().setCurrentIndex(CLocationsTabCtrl::ExcludePage);
    view->OnAddMultipleFolders();
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text,
              "Added 2 folders to the list.\n2 dulicate folders were not added\n"
              "1 lines were not absolute folder paths and were skipped");
    ExpectListsInStep({"/a/", "/b/", "/c/"}, {"/x/", "/y/", "/w/"}, {"/usr/"});
    EXPECT_TRUE(doc.IsModified());
    // After an accepted Multi-Add the setting reads "/start", not the "/start/here/" it was seeded
    // with.
    EXPECT_EQ(settings.ReadProfileString("LastScanDir", ""), "/start");
}

TEST_F(ViewFoldersTest, MultiAddKeepsTheBytesOfAFolderNameThatIsNotUtf8)
{
    TempTree tree;
    // Each name carries a byte that is not valid UTF-8, and the two names differ only in that
    // byte.
    const std::string latin1 = tree.MakeFolder("caf\xE9");
    const std::string other = tree.MakeFolder("caf\xE8");
    const std::string typed = tree.MakeFolder("new");
    doc.m_includeFolders = {latin1, "/a/", other};
    view->OnUpdate(nullptr, 0, nullptr);
    settings.WriteProfileString("LastScanDir", latin1);
    // This is what the dialog shows for latin1 once the invalid byte is replaced; the other name
    // shows the same text.
    const QString shownAlike = QString::fromUtf8(latin1.data(), static_cast<qsizetype>(latin1.size()));
    // Opens Multi-Add, lets edit change the dialog, accepts it and answers the summary. It returns
    // the summary text, or an empty string when no box came.
    const auto run = [&](std::function<void(ClMultiDirSelDlg&)> edit) {
        ModalDriver driver;
        driver.Then([&](QDialog& shown) {
            auto& dialog = static_cast<ClMultiDirSelDlg&>(shown);
            edit(dialog);
            dialog.accept();
        });
        driver.Answer(QMessageBox::Ok);
        view->OnAddMultipleFolders();
        return driver.Boxes().empty() ? QString() : driver.Boxes()[0].text;
    };

    // Left as it was: every line is a duplicate, no look-alike row appears.
    EXPECT_EQ(run([](ClMultiDirSelDlg&) {}), "Added 0 folders to the list.\n3 dulicate folders were not added");
    ExpectListsInStep({latin1, "/a/", other}, {"/x/"}, {"/usr/"});

    // Lines moved about, a blank after one, and a new line typed: the given
    // names keep their bytes wherever they stand; the two that look alike go
    // back in their order.
    EXPECT_EQ(run([&](ClMultiDirSelDlg& dialog) {
                  // The prefilled text is three folders and a trailing newline, so splitting on
                  // newlines gives four parts, the last one empty.
                  QString text = dialog.FolderEdit()->toPlainText();
                  const QStringList lines = text.split('\n');
                  ASSERT_EQ(lines.size(), 4);
                  EXPECT_EQ(lines[0], shownAlike);
                  // The new order is "/a/", the first look-alike with trailing spaces, the typed
                  // folder, then the second look-alike, so the look-alikes stay in their old
                  // relative order.
                  dialog.FolderEdit()->setPlainText(lines[1] + "\n" + lines[0] + "  \n" +
                                                    QString::fromStdString(typed) + "\n" + lines[2] + "\n");
                  dialog.OnAddSelection();
              }),
              "Added 1 folders to the list.\n3 dulicate folders were not added");
    ExpectListsInStep({latin1, "/a/", other, typed}, {"/x/"}, {"/usr/"});

    // Removing the real row leaves no row standing for it.
    Tabs().SetCurrentListSel(0);
    // Row 0 is the latin1 folder, and removing it must take that folder's exact bytes out of the
    // document.
    view->OnRemoveFolder();
    ExpectListsInStep({"/a/", other, typed}, {"/x/"}, {"/usr/"});
}

TEST_F(ViewFoldersTest, MultiAddWithAnEmptyTextReportsZerosAndKeepsLastScanDir)
{
    settings.WriteProfileString("LastScanDir", "/start/here/");
    ModalDriver driver;
    driver.Then([](QDialog& shown) {
        auto& dialog = static_cast<ClMultiDirSelDlg&>(shown);
        // With an empty text the summary has no "skipped" line, because that line appears only
        // when some lines were skipped. The document stays unmarked and LastScanDir stays
        // unchanged.
        dialog.SetFolderText("");
        dialog.accept();
    });
    driver.Answer(QMessageBox::Ok);
    view->OnAddMultipleFolders();
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "Added 0 folders to the list.\n0 dulicate folders were not added");
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(settings.ReadProfileString("LastScanDir", ""), "/start/here/");
}

TEST_F(ViewFoldersTest, RemoveSelectsTheItemThatTakesThePlaceOrTheNewLast)
{
    struct Case {
        Folders before;
        int sel;
        Folders after;
        int newSel;
    };
    // Removing the last of three selects the new last row, 1. Removing the middle one selects the
    // row that took its place, also 1, which is now "/c/". Removing the only row leaves no
    // selection, -1.
    const Case cases[] = {
        {{"/a/", "/b/", "/c/"}, 2, {"/a/", "/b/"}, 1},
        {{"/a/", "/b/", "/c/"}, 1, {"/a/", "/c/"}, 1},
        {{"/a/"}, 0, {}, -1},
    };
    for (const Case& c : cases) {
        doc.m_includeFolders = c.before;
        view->OnUpdate(nullptr, 0, nullptr);
        Tabs().SetCurrentListSel(c.sel);
        // OnCommand dispatches by command id and returns true when it handled the id.
        EXPECT_TRUE(view->OnCommand(ID_FOLDER_REMOVE));
        ExpectListsInStep(c.after, {"/x/"}, {"/usr/"});
        EXPECT_EQ(Tabs().GetCurrentListSel(), c.newSel);
    }
}

TEST_F(ViewFoldersTest, ClearEmptiesOnlyTheCurrentListAndMovesKeepEveryCopyInStep)
{
    // Clearing the exclude page empties only that list; the include and protect lists keep their
    // folders.
    Tabs().setCurrentIndex(CLocationsTabCtrl::ExcludePage);
    view->OnClearFolders();
    ExpectListsInStep({"/a/", "/b/", "/c/"}, {}, {"/usr/"});
    EXPECT_TRUE(doc.IsModified());

    Tabs().setCurrentIndex(CLocationsTabCtrl::IncludePage);
    Tabs().SetCurrentListSel(2);
    // Three moves up from row 2 take "/c/" to the top in two steps; the third, at row 0, changes
    // nothing.
    view->OnMoveFolderUp();
    view->OnMoveFolderUp();
    view->OnMoveFolderUp();
    ExpectListsInStep({"/c/", "/a/", "/b/"}, {}, {"/usr/"});
    view->resize(view->sizeHint());
    SaveScreenshot(*view, "form-folders");
}

// A click on a page's Move Up, Move Down or Remove button runs the view's
// command on that page's list, on the include and the exclude page alike.
TEST_F(ViewFoldersTest, ThePageButtonsRunTheirCommandsOnBothFolderPages)
{
    doc.m_excludeFolders = {"/x/", "/y/", "/z/"};
    view->OnUpdate(nullptr, 0, nullptr);
    // The cases run one after another on the same list. Starting from {0,1,2}: Move Up on row 2
    // gives {0,2,1}, Move Down on row 0 gives {2,0,1}, and Remove on row 1 gives {2,1}.
    struct Case {
        ClLocationsPage::Button button;
        int sel;
        std::vector<int> after; // the first folders' places, one after the other
    };
    const Case cases[] = {
        {ClLocationsPage::MoveUp, 2, {0, 2, 1}},
        {ClLocationsPage::MoveDown, 0, {2, 0, 1}},
        {ClLocationsPage::Remove, 1, {2, 1}},
    };
    const std::pair<int, Folders*> pages[] = {{CLocationsTabCtrl::IncludePage, &doc.m_includeFolders},
                                              {CLocationsTabCtrl::ExcludePage, &doc.m_excludeFolders}};
    for (const auto& [page, folders] : pages) {
        // A copy taken before any click, so after holds positions in the original list.
        const Folders first = *folders;
        Tabs().setCurrentIndex(page);
        // The current page is the one whose buttons are clicked.
        const auto* shown = static_cast<const ClLocationsPage*>(Tabs().currentWidget());
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "page " << page << ", button " << c.button);
            Tabs().SetCurrentListSel(c.sel);
            QTest::mouseClick(shown->GetButton(c.button), Qt::LeftButton);
            Folders expected;
            for (const int place : c.after)
                expected.push_back(first[static_cast<std::size_t>(place)]);
            EXPECT_EQ(*folders, expected);
        }
    }
}

TEST_F(ViewFoldersTest, AProtectCheckBySpaceReachesTheDocumentAtOnceAndARefreshMarksNothing)
{
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_FALSE(doc.IsModified());
    Tabs().setCurrentIndex(CLocationsTabCtrl::ProtectPage);
    QListWidget* list = Tabs().ProtectTab()->List();
    list->setFocus();
    // The protect page lists the defaults, and row 1 is "/etc/". Space checks it, and it joins
    // "/usr/" in the document's list at once.
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_EQ(doc.m_protectFolders, (Folders{"/usr/", "/etc/"}));
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    // Unchecking both checked rows empties the document's protect list, and that is marked as an
    // edit.
    list->item(0)->setCheckState(Qt::Unchecked);
    list->item(1)->setCheckState(Qt::Unchecked);
    EXPECT_TRUE(doc.m_protectFolders.empty());
    EXPECT_TRUE(doc.IsModified()) << "unchecking the last box is an edit too";
}

// The configuration file holds the program's own settings object, so this view works on it.
TEST(ViewFoldersFile, AProtectedFolderFromAConfigurationFileOutsideTheDefaultsIsKept)
{
    // The global settings object is copied before the test and restored at the end, so the test's
    // changes do not outlive it.
    SettingsSandbox sandbox;
    ClAppSettings& settings = GetAppSettings();
    const ClAppSettings saved = settings;
    SettingsSandbox::Bind(settings);
    settings.m_defaultProtectFolders = {"/usr/", "/etc/"};
    ClKelvaronDoc doc;
    doc.m_includeFolders = {"/a/", "/b/"};
    // "/home/me/precious/" is not among the defaults, so it can only come back from the saved
    // file.
    doc.m_protectFolders = {"/etc/", "/home/me/precious/"};
    ClKelvaronView view(doc, settings, GetFileFilterStore());
    view.OnUpdate(nullptr, 0, nullptr);
    CLocationsTabCtrl& tabs = *view.GetForm().locations;
    tabs.SetCurrentListSel(0);
    // Moving "/a/" below "/b/" makes the saved include list differ from the starting one, so
    // reading it back proves it came from the file.
    view.OnMoveFolderDown();
    const std::string file = sandbox.Tree().PathOf("setup.kvr");
    ASSERT_TRUE(doc.OnSaveDocument(file));

    // Both copies of the protect list are emptied, so only the file can restore the extra folder.
    doc.m_protectFolders.clear();
    settings.m_protectFolders.clear();
    view.OnUpdate(nullptr, 0, nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(file));
    view.OnUpdate(nullptr, 0, nullptr);
    QListWidget* list = tabs.ProtectTab()->List();
    // The two defaults come first, then the file's extra folder as a third, checked row.
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(2)->text(), "/home/me/precious/");
    EXPECT_EQ(list->item(2)->checkState(), Qt::Checked);
    EXPECT_EQ(doc.m_includeFolders, (Folders{"/b/", "/a/"}));
    // The next edit writes the lists back, and the settings save them: the folder stays protected.
    view.OnMoveFolderDown();
    EXPECT_EQ(doc.m_protectFolders, (Folders{"/etc/", "/home/me/precious/"}));
    // Copies the document's lists into the settings, which is what they save.
    doc.HandFolderListsToSettings();
    EXPECT_EQ(settings.m_protectFolders, (Folders{"/etc/", "/home/me/precious/"}));
    settings = saved;
}

} // namespace
