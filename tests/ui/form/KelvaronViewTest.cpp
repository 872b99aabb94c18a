/*
 * Tests the main form view with real widgets, a real document and real files. The tests cover
 * layout (no control over another, growth, scrolling), the statistics counters, locking while a
 * scan runs, file properties, moving files to the trash, opening files and folders through an
 * opener program, and the right-click menu. ViewFixture registers the view with a document,
 * appends records of real files to the engine's results and refreshes the view with OnUpdate.
 * Results commands go through OnResultsCommand by id, and ModalDriver answers each dialog and
 * message box in the order queued. Small shell-script openers in the temporary tree record the
 * arguments they get, so the tests can compare the exact bytes passed.
 */
#include "ui/form/KelvaronView.h"
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/FileOperations.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "platform/Process.h"
#include "platform/Trash.h"
#include "support/FileRecord.h"
#include "support/FileText.h"
#include "support/ScopedEnvironment.h"
#include "support/TempTree.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/ImageButton.h"
#include "ui/desktop/DesktopServices.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/form/LocationsTabCtrl.h"
#include "ui/results/ResultsMenu.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"
#include "ui/support/GatedOpener.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/Screenshot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The members are built in declaration order, so the view is constructed last from the document
// and settings, and destroyed first.
struct ViewFixture : ::testing::Test {
    // Registered with the document as the main window registers it.
    ViewFixture()
    {
        doc.AddView(&view);
        view.show();
    }
    ~ViewFixture() override
    {
        doc.RemoveView(&view);
        // Property dialogs are separate top-level windows. Any still present are deleted so they
        // do not carry over into the next test.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<ClFilePropertiesDlg*>(widget))
                delete widget;
        }
    }

    // A scanned record of a real file, in group `group`.
    void AddRecord(const std::string& path, int group)
    {
        // A null record means the file could not be read. The ASSERT then ends only this helper,
        // not the test.
        auto record = RecordOfFile(path);
        ASSERT_NE(record, nullptr) << path;
        record->m_group = group;
        doc.m_engine.m_results.push_back(std::move(record));
    }
    void SelectRows(std::initializer_list<int> rows)
    {
        ClResultsView& list = *view.GetForm().results;
        // The selection is cleared first so that only the given rows end up selected, each as a
        // whole row.
        list.clearSelection();
        for (const int row : rows)
            list.selectionModel()->select(list.Model().index(row, 0),
                                          QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static std::vector<ClFilePropertiesDlg*> PropertyDialogs()
    {
        std::vector<ClFilePropertiesDlg*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // Only visible dialogs count, so one already closed but not yet deleted is skipped.
            if (auto* dialog = qobject_cast<ClFilePropertiesDlg*>(widget); dialog && dialog->isVisible())
                found.push_back(dialog);
        }
        return found;
    }

    TempTree tree;
    ClKelvaronDoc doc;
    ClAppSettings settings;
    ClKelvaronView view{doc, settings, GetFileFilterStore()};
};

// The page's visible controls.
std::vector<const QWidget*> ShownControls(const QWidget& page)
{
    std::vector<const QWidget*> shown;
    // Only direct children of the page are taken, so a control inside a container counts as that
    // container.
    for (const QWidget* child : page.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            shown.push_back(child);
    }
    return shown;
}

// A control as a failure message names it: class, text and place.
std::string Describe(const QWidget& control)
{
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(&control))
        text = label->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        text = button->text();
    const QRect r = control.geometry();
    // Names the control by class, text and geometry relative to the page, e.g. QLabel "Size:" at
    // 10,20 40x12.
    return QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
        .arg(QString::fromLatin1(control.metaObject()->className()), text)
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

// What a user would see as broken: a control over another, or one cut off by the page's edge.
std::vector<std::string> ControlsOverlappingOrCut(const QWidget& page)
{
    const std::vector<const QWidget*> shown = ShownControls(page);
    std::vector<std::string> problems;
    // Each pair is compared once, since j starts past i. A control counts as cut off when its
    // rectangle is not wholly inside the page.
    for (std::size_t i = 0; i < shown.size(); ++i) {
        if (!page.rect().contains(shown[i]->geometry()))
            problems.push_back(Describe(*shown[i]) + " is cut off");
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry()))
                problems.push_back(Describe(*shown[i]) + " overlaps " + Describe(*shown[j]));
        }
    }
    return problems;
}

TEST_F(ViewFixture, NoControlCoversAnotherAndTheListGrowsWithTheWindow)
{
    const ClDialogUnits u(view.font());
    const ClKelvaronView::Form& f = view.GetForm();
    const QWidget& page = *view.GetFormPage();
    // The design size is 490 by 299 dialog units, turned into pixels through the view's font.
    const QSize design(u.X(490), u.Y(299));
    EXPECT_EQ(view.GetDesignSize(), design);
    view.resize(design);
    ASSERT_EQ(page.size(), design);
    // At least twenty visible controls are required, so an empty page cannot pass the overlap
    // check.
    EXPECT_GE(ShownControls(page).size(), 20u);
    EXPECT_EQ(ControlsOverlappingOrCut(page), std::vector<std::string>{});
    const QSize list = f.results->size();
    // The filter buttons keep to the right edge, the counters to the bottom edge, the size rows stay.
    const auto gapToRight = [&] { return page.width() - f.includeFilter->geometry().right(); };
    const auto gapToBottom = [&] { return page.height() - f.bytes[3]->geometry().bottom(); };
    const int rightGap = gapToRight();
    const int bottomGap = gapToBottom();
    const QRect minSize = f.minSize->geometry();

    // Growing the window by 120x80 grows the results list by exactly that much. The filter buttons
    // keep their gap to the right edge, the counters their gap to the bottom, and the size row
    // stays put.
    view.resize(design + QSize(120, 80));
    ASSERT_EQ(page.size(), design + QSize(120, 80));
    EXPECT_EQ(ControlsOverlappingOrCut(page), std::vector<std::string>{});
    EXPECT_EQ(f.results->size(), list + QSize(120, 80));
    EXPECT_EQ(gapToRight(), rightGap);
    EXPECT_EQ(gapToBottom(), bottomGap);
    EXPECT_EQ(f.minSize->geometry(), minSize);

    // Smaller than the form, the page keeps its size and scrolls; back at the
    // form's size, everything is where it started.
    view.resize(design - QSize(50, 50));
    EXPECT_EQ(page.size(), design);
    EXPECT_EQ(ControlsOverlappingOrCut(page), std::vector<std::string>{});
    view.resize(design);
    EXPECT_EQ(f.results->size(), list);
    EXPECT_EQ(gapToRight(), rightGap);
    EXPECT_EQ(gapToBottom(), bottomGap);

    // A larger font makes the whole form larger, still without a control over another.
    QFont larger = view.font();
    // Dialog units follow the font, so 1.5 times the point size makes the design size, and the
    // list, wider.
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    view.setFont(larger);
    view.resize(view.GetDesignSize());
    EXPECT_GT(page.width(), design.width());
    EXPECT_EQ(ControlsOverlappingOrCut(page), std::vector<std::string>{});
    EXPECT_GT(f.results->width(), list.width());
}

TEST_F(ViewFixture, AWindowSmallerThanTheFormScrollsItAndALargerOneNeedsNoScrollBars)
{
    const QSize design = view.GetDesignSize();
    const ClKelvaronView::Form& f = view.GetForm();
    // 200 by 150 pixels short of the design size, both scroll bars are needed.
    view.resize(design - QSize(200, 150));
    ASSERT_TRUE(view.verticalScrollBar()->isVisible());
    ASSERT_TRUE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.GetFormPage()->size(), design);
    const int bottomGap = design.height() - f.bytes[3]->geometry().bottom();

    // Scrolled to the far corner, the last counters and the filter buttons are in view, uncut.
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum());
    const QRect shown = view.viewport()->rect();
    // Each control's rectangle is mapped into viewport coordinates and must lie wholly inside the
    // viewport.
    for (const QWidget* control : std::initializer_list<const QWidget*>{f.bytes[3], f.counts[3], f.excludeFilter})
        EXPECT_TRUE(shown.contains(QRect(control->mapTo(view.viewport(), QPoint()), control->size())));
    SaveScreenshot(view, "form-scrolled");

    view.resize(design + QSize(40, 30));
    // Lets the resize's pending events run so the scroll bars' visibility is up to date before it
    // is checked.
    QApplication::processEvents();
    EXPECT_FALSE(view.verticalScrollBar()->isVisible());
    EXPECT_FALSE(view.horizontalScrollBar()->isVisible());
    EXPECT_EQ(view.GetFormPage()->size(), design + QSize(40, 30));
    // The counters moved down with the bottom edge.
    EXPECT_EQ(view.GetFormPage()->height() - f.bytes[3]->geometry().bottom(), bottomGap);
}

// Before any scan every counter shows 0 and every byte field "0 B".
TEST_F(ViewFixture, CountersShowTheStatisticsAndKeepThem)
{
    const ClKelvaronView::Form& f = view.GetForm();
    EXPECT_EQ(f.counts[0]->text(), "0");
    EXPECT_EQ(f.bytes[0]->text(), "0 B");
    ClScanStatistics statistics;
    statistics.m_filesWalked = 1200;
    statistics.m_bytesWalked = 5ull << 30;
    statistics.m_groupCount = 7;
    statistics.m_originalBytes = 1536;
    statistics.m_duplicateCount = 9;
    statistics.m_wastedBytes = 100;
    statistics.m_resultCount = 16;
    statistics.m_totalBytes = 3 * 1024 * 1024;
    view.OnScanStatistics(statistics);
    const char* counts[] = {"1200", "7", "9", "16"};
    // Byte sizes use steps of 1024 with two decimals: 5 << 30 gives "5.00 GB", 1536 / 1024 gives
    // "1.50 KB", and 3 * 1024 * 1024 gives "3.00 MB". Below 1024 the whole number is shown, "100
    // B".
    const char* bytes[] = {"5.00 GB", "1.50 KB", "100 B", "3.00 MB"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(f.counts[i]->text(), counts[i]);
        EXPECT_EQ(f.bytes[i]->text(), bytes[i]);
    }
    // A refresh must leave the counters as the statistics set them.
    view.OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(f.counts[0]->text(), "1200");
}

TEST_F(ViewFixture, TheFilterButtonsAndChecksAreLockedAndTheRowsGoneWhileAScanRunsOrPauses)
{
    AddRecord(tree.Write("one.txt", "1"), 1);
    view.OnUpdate(nullptr, 0, nullptr);
    const ClKelvaronView::Form& f = view.GetForm();
    // Each state is applied through OnIdleUpdateCmdUI. Idle comes last, so the controls end
    // enabled again.
    for (const int state : {kScanRunning, kScanPaused, kScanIdle}) {
        doc.m_engine.m_runState = state;
        view.OnIdleUpdateCmdUI();
        for (QWidget* control :
             std::initializer_list<QWidget*>{f.includeFilter, f.excludeFilter, f.minSizeOn, f.maxSizeOn})
            EXPECT_EQ(control->isEnabled(), state == kScanIdle) << "state " << state;
        // The rows go away while the worker owns the records.
        EXPECT_EQ(f.results->Model().rowCount(), 0) << "no rows while the worker owns the records";
    }
}

TEST_F(ViewFixture, PropertiesOfOneOrSeveralRowsOpenOneDialog)
{
    AddRecord(tree.Write("a/one.txt", "12345"), 1);
    AddRecord(tree.Write("b/two.txt", "12345"), 1);
    AddRecord(tree.Write("b/three.txt", "123"), 2);
    view.OnUpdate(nullptr, 0, nullptr);

    // With nothing selected the command opens no dialog.
    view.OnResultsCommand(kResultsProperties);
    EXPECT_TRUE(PropertyDialogs().empty());

    SelectRows({0});
    view.OnResultsCommand(kResultsProperties);
    ASSERT_EQ(PropertyDialogs().size(), 1u);
    EXPECT_EQ(PropertyDialogs()[0]->Value("Name:"), "one.txt");
    EXPECT_EQ(PropertyDialogs()[0]->Value("Size:"), "5 B (5 bytes)");
    PropertyDialogs()[0]->close();
    // Runs pending deferred deletions before the next dialog is opened.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    SelectRows({0, 1, 2});
    view.OnResultsCommand(kResultsProperties);
    ASSERT_EQ(PropertyDialogs().size(), 1u);
    EXPECT_EQ(PropertyDialogs()[0]->Value("Name:"), "3 files");
    // Three files total 5 + 5 + 3 = 13 bytes. They sit in folders a and b, so no single folder is
    // named.
    EXPECT_EQ(PropertyDialogs()[0]->Value("Size:"), "13 B (13 bytes)");
    EXPECT_EQ(PropertyDialogs()[0]->Value("Folder:"), "(different for each file)");
}

TEST_F(ViewFixture, PropertiesOfAFileThatIsGoneSaySoInPlainText)
{
    const std::string path = tree.Write("gone.txt", "x");
    AddRecord(path, 1);
    view.OnUpdate(nullptr, 0, nullptr);
    // The file is removed after the refresh, so its row is still there when Properties runs.
    std::filesystem::remove(path);
    SelectRows({0});
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    view.OnResultsCommand(kResultsProperties);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "Unable to display properties for the selected file(s)");
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
    EXPECT_TRUE(PropertyDialogs().empty());
}

TEST_F(ViewFixture, DeleteRecyclesTheSelectedFilesAndKeepsRowsOfFilesStillThere)
{
    const std::string kept = tree.Write("keep.txt", "abc");
    const std::string changed = tree.Write("changed.txt", "abc");
    const std::string recycled = tree.Write("recycled.txt", "abc");
    AddRecord(kept, 1);
    AddRecord(changed, 1);
    AddRecord(recycled, 1);
    // The checked mark on row 1 must survive the delete, as the row does.
    doc.m_engine.m_results[1]->m_checked = true;
    view.OnUpdate(nullptr, 0, nullptr);
    // Appending makes changed.txt differ from its scanned record, so the delete refuses it.
    std::ofstream(changed, std::ios::app) << "more";
    doc.SetModifiedFlag(false);

    SelectRows({1, 2});
    ModalDriver driver;
    // Yes answers the question and Ok the summary, in that order.
    driver.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok);
    view.OnResultsCommand(kResultsDelete);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    // Of the two selected files, recycled.txt goes to the trash and changed.txt stays. The summary
    // names it with its reason on an indented line.
    EXPECT_EQ(driver.Boxes()[0].text, "Move 2 files to the trash?");
    EXPECT_EQ(driver.Boxes()[1].text.toStdString(),
              "Files to be deleted: 2\nFiles successfully deleted: 1\nFiles not "
              "deleted: 1\n\n" +
                  changed + "\n    changed since the scan");
    EXPECT_FALSE(std::filesystem::exists(recycled));
    EXPECT_TRUE(std::filesystem::exists(HomeTrashFolder() + "/files/recycled.txt"));
    EXPECT_TRUE(std::filesystem::exists(changed));
    ASSERT_EQ(doc.m_engine.m_results.size(), 2u);
    // The rows left are keep.txt and changed.txt, with changed.txt still checked. The selection is
    // cleared and the document is marked.
    EXPECT_EQ(doc.m_engine.m_results[1]->GetPath(), changed);
    EXPECT_TRUE(doc.m_engine.m_results[1]->m_checked);
    EXPECT_EQ(view.GetForm().results->Model().rowCount(), 2);
    EXPECT_TRUE(view.GetForm().results->SelectedRecords().empty());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewFixture, DeleteAsksFirstNamesTheGroupsThatLoseEveryCopyAndTellsWhatStayed)
{
    // Both copies of group 1 and one of group 2 are selected; the first
    // trash is a plain file, which no file can go into.
    const ScopedEnvironment dataHome("XDG_DATA_HOME", tree.PathOf("data"));
    // XDG_DATA_HOME points into the tree, and data/Trash is written as a plain file, so moving
    // anything to the trash fails with ENOTDIR.
    const std::string trash = tree.Write("data/Trash", "not a folder");
    const std::string files[] = {tree.Write("a/1.txt", "one"), tree.Write("b/1.txt", "one"),
                                 tree.Write("a/2.txt", "two"), tree.Write("b/2.txt", "two")};
    // i / 2 puts the four files into groups 1, 1, 2, 2.
    for (int i = 0; i < 4; ++i)
        AddRecord(files[i], 1 + i / 2);
    // Refreshes, selects rows 0 to 2 and runs Delete. A summary box follows only a Yes, so Ok is
    // queued only then.
    const auto deleteRows = [&](QMessageBox::StandardButton answer) {
        view.OnUpdate(nullptr, 0, nullptr);
        SelectRows({0, 1, 2});
        ModalDriver driver;
        driver.Answer(answer);
        if (answer == QMessageBox::Yes)
            driver.Answer(QMessageBox::Ok);
        view.OnResultsCommand(kResultsDelete);
        EXPECT_TRUE(driver.AllStepsRan());
        std::vector<std::string> boxes;
        for (const auto& box : driver.Boxes()) {
            EXPECT_EQ(box.format, Qt::PlainText);
            boxes.push_back(box.text.toStdString());
        }
        return boxes;
    };
    // Rows 0 and 1 are both copies of group 1, and row 2 leaves files[3] for group 2. So exactly
    // one group would lose every copy.
    const std::string question = "Move 3 files to the trash?\n\n1 group would lose every copy.";

    // Answering No shows only the question and deletes nothing.
    EXPECT_EQ(deleteRows(QMessageBox::No), std::vector<std::string>{question});
    EXPECT_EQ(doc.m_engine.m_results.size(), 4u);

    // Each failed file is listed by path, followed by an indented line with the system's text for
    // the error.
    const std::string notADirectory = "\n    the trash did not take it: " + SystemErrorText(ENOTDIR);
    EXPECT_EQ(deleteRows(QMessageBox::Yes),
              (std::vector<std::string>{question,
                                        "Files to be deleted: 3\nFiles successfully deleted: 0\nFiles not "
                                        "deleted: 3\n\n" +
                                            files[0] + notADirectory + "\n" + files[1] + notADirectory + "\n" +
                                            files[2] + notADirectory}));
    EXPECT_EQ(doc.m_engine.m_results.size(), 4u);
    for (const std::string& file : files)
        EXPECT_TRUE(std::filesystem::exists(file));

    // With the blocking file gone, all three selected files go to the trash, and only files[3]
    // keeps its row.
    std::filesystem::remove(trash);
    EXPECT_EQ(deleteRows(QMessageBox::Yes),
              (std::vector<std::string>{
                  question, "Files to be deleted: 3\nFiles successfully deleted: 3\nFiles not deleted: 0"}));
    ASSERT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_EQ(doc.m_engine.m_results[0]->GetPath(), files[3]);
    EXPECT_EQ(view.GetForm().results->Model().rowCount(), 1);
    // Both 1.txt files hold "one", so this check holds whichever of them the trash keeps under the
    // plain name.
    EXPECT_EQ(ReadFileText(HomeTrashFolder() + "/files/1.txt"), "one");
}

// An opener that writes its one argument, byte for byte, beside itself.
std::string WriteRecordingOpener(TempTree& tree)
{
    // printf '%s' writes the argument unchanged. Writing to a temporary file and then moving it
    // means a reader never sees half a file.
    const std::string script =
        tree.Write("bin/opener", "#!/bin/sh\nprintf '%s' \"$1\" > \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n");
    ::chmod(script.c_str(), 0755);
    return script;
}

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Read in binary mode, so the bytes come back exactly as written.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(ViewFixture, ANameThatIsNotUtf8IsShownReplacedAndActedOnExactly)
{
    // The name has a byte that is not valid UTF-8 and text that looks like HTML. The list shows
    // the invalid byte replaced and the rest as literal text.
    const std::string name = "caf\xE9 <img src=x>.txt";
    const std::string path = tree.Write(name, "data");
    AddRecord(path, 1);
    view.OnUpdate(nullptr, 0, nullptr);
    const ClResultsModel& model = view.GetForm().results->Model();
    EXPECT_EQ(model.data(model.index(0, ClResultsModel::kName), Qt::DisplayRole).toString(),
              QString::fromUtf8("caf\xEF\xBF\xBD <img src=x>.txt"));

    const std::string opener = WriteRecordingOpener(tree);
    view.GetDesktop().SetOpener(opener);
    view.GetDesktop().SetFileManagerService(QString());
    QSignalSpy finished(&view.GetDesktop(), &ClDesktopServices::OpenerFinished);
    SelectRows({0});
    view.OnResultsCommand(kResultsOpen);
    // Waits up to 20 seconds for the opener to finish. The path it received must match the file's
    // bytes exactly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    EXPECT_EQ(ReadWhole(opener + ".args"), path);

    view.OnResultsCommand(kResultsShowInFolder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 2; }, 20000));
    // Show in Folder hands the opener the containing folder instead of the file.
    EXPECT_EQ(ReadWhole(opener + ".args"), tree.Folder());

    ModalDriver driver;
    driver.Answer(QMessageBox::Yes).Answer(QMessageBox::Ok);
    view.OnResultsCommand(kResultsDelete);
    EXPECT_TRUE(driver.AllStepsRan());
    EXPECT_FALSE(std::filesystem::exists(path));
    // In the trash the file keeps the same bytes in its name.
    EXPECT_TRUE(std::filesystem::exists(HomeTrashFolder() + "/files/" + name));
    EXPECT_TRUE(doc.m_engine.m_results.empty());
}

TEST_F(ViewFixture, ShowingManyRowsOfOneFolderOpensItOnceAndTellsOneFailure)
{
    constexpr int kRows = 78;
    // All 78 files are in the one folder "same", paired into groups by i / 2.
    for (int i = 0; i < kRows; ++i)
        AddRecord(tree.Write("same/" + std::to_string(i) + ".dat", "x"), i / 2 + 1);
    view.OnUpdate(nullptr, 0, nullptr);
    // A slow opener that fails, and notes each folder it was given.
    const std::string opener = tree.Write("bin/slow-failing-opener",
                                          "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$0.args\"\nsleep 0.3\nexit 1\n");
    ::chmod(opener.c_str(), 0755);
    ClDesktopServices& desktop = view.GetDesktop();
    desktop.SetOpener(opener);
    desktop.SetFileManagerService(QString());
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);

    view.GetForm().results->selectAll();
    view.OnResultsCommand(kResultsShowInFolder);
    // Every selected row shares one folder, so a single opener starts and nothing waits in the
    // queue.
    ASSERT_EQ(desktop.LiveOpeners(), 1);
    ASSERT_EQ(desktop.QueuedFiles(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.LiveOpeners() == 0; }, 20000));
    EXPECT_EQ(finished.count(), 1);
    // The opener was given the folder once, with a trailing slash.
    EXPECT_EQ(Lines(opener + ".args"), std::vector<std::string>{tree.PathOf("same") + "/"});
    ASSERT_EQ(driver.Boxes().size(), 1u);
    // Its one failure yields one box.
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(), "Unable to open " + tree.PathOf("same") + "/.");
}

// With no opener on the PATH, every command of the menu that opens something
// names the opener that could not start, never the user's file as the fault.
TEST_F(ViewFixture, AMissingOpenerIsToldByNameForEveryCommandThatOpens)
{
    const std::string path = tree.Write("kept/report.txt", "x");
    AddRecord(path, 1);
    view.OnUpdate(nullptr, 0, nullptr);
    SelectRows({0});
    view.GetDesktop().SetFileManagerService(QString());
    // PATH names only an empty folder, so xdg-open cannot be found and starting it fails with
    // ENOENT.
    const ScopedEnvironment emptyPath("PATH", tree.MakeFolder("empty-path"));
    const std::string notStarted = "xdg-open could not be started (" + SystemErrorText(ENOENT) + ") for ";
    const struct {
        unsigned command;
        std::string told;
    } cases[] = {
        {kResultsOpen, notStarted + "this file:\n\n" + path},
        {kResultsShowInFolder, notStarted + "this folder:\n\n" + tree.PathOf("kept") + "/"},
        {kResultsOpenTrash, notStarted + "the Recycle Bin."},
    };
    for (const auto& c : cases) {
        ModalDriver driver;
        bool busyAtABox = false;
        // Answers every dialog and notes whether a busy override cursor was set while any box was
        // up.
        driver.ThenEvery([&busyAtABox](QDialog& box) {
            busyAtABox = busyAtABox || QApplication::overrideCursor() != nullptr;
            box.accept();
        });
        view.OnResultsCommand(c.command);
        ASSERT_EQ(driver.Boxes().size(), 1u) << c.command;
        EXPECT_EQ(driver.Boxes()[0].text.toStdString(), c.told);
        EXPECT_FALSE(busyAtABox) << c.command;
        // No override cursor may be left behind after the command.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.command;
        // No opener process may still be counted as running.
        EXPECT_EQ(view.GetDesktop().LiveOpeners(), 0);
    }
}

TEST_F(ViewFixture, OpeningManyFilesRunsAFewOpenersAtOnceAndTellsEveryFailureInOneMessage)
{
    constexpr int kFiles = 300;
    std::vector<std::string> paths;
    for (int i = 0; i < kFiles; ++i) {
        // Every third index, 0, 3, ... 297, gives an "unknown" name: 100 of the 300 files. The
        // other 200 are "known".
        paths.push_back(tree.Write((i % 3 == 0 ? "unknown" : "known") + std::to_string(i) + ".dat", "x"));
        AddRecord(paths.back(), i / 2 + 1);
    }
    view.OnUpdate(nullptr, 0, nullptr);
    ClDesktopServices& desktop = view.GetDesktop();
    const std::string opener = WriteGatedOpener(tree);
    desktop.SetOpener(opener);
    desktop.SetHandOverTime(-1);
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);

    view.GetForm().results->selectAll();
    view.OnResultsCommand(kResultsOpen);
    constexpr int kAtOnce = ClDesktopServices::kOpenersAtOnce;
    const std::string opened = tree.PathOf("bin/opened");
    // The test expects each started opener to write its file into bin/opened and then wait.
    // Exactly kAtOnce start, and the rest of the 300 stay queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(opened).size() == std::size_t(kAtOnce); }, 20000));
    EXPECT_EQ(desktop.OpenersAtWork(), kAtOnce);
    EXPECT_EQ(desktop.QueuedFiles(), std::size_t(kFiles - kAtOnce));

    // Creating the gate file lets the waiting openers go on. All 300 must then finish within two
    // minutes.
    tree.Write("bin/gate", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == kFiles; }, 120000));
    std::vector<std::string> started = Lines(opened);
    std::sort(started.begin(), started.end());
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(started, paths);
    // Each number the openers noted in bin/at-once must stay within kAtOnce.
    for (const std::string& atOnce : Lines(tree.PathOf("bin/at-once")))
        EXPECT_LE(std::stoi(atOnce), kAtOnce);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    const QString text = driver.Boxes()[0].text;
    // The 100 unknown files fail and are told in one box. It names 8 of them and ends "and 92
    // more" (100 - 8).
    EXPECT_TRUE(text.startsWith("Unable to open 100 files.\n\nThere is no program to open these files:\n"))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith("\nand 92 more")) << text.toStdString();
    EXPECT_EQ(text.count("/unknown"), 8);
    // "/unknown" does not contain "/known", so this count finds only files that opened.
    EXPECT_EQ(text.count("/known"), 0);
    EXPECT_EQ(desktop.OpenersAtWork(), 0);
}

// Chooses the item with `choice` in the next menu shown, or closes it when
// that item is disabled; records which items were enabled.
class MenuChooser : public QObject {
public:
    // Installed on the application, the filter sees the Show event of every menu.
    explicit MenuChooser(QString choice) : m_choice(std::move(choice)) { qApp->installEventFilter(this); }
    ~MenuChooser() override { qApp->removeEventFilter(this); }
    std::vector<bool> enabled;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::Show)
            return false;
        // Records the enabled state of each non-separator item, in menu order.
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator())
                enabled.push_back(action->isEnabled());
        }
        // Queued, so the choice runs once the menu is up. Return triggers the active item, and a
        // menu with that item disabled is closed instead.
        QMetaObject::invokeMethod(
            menu,
            [menu, choice = m_choice] {
                for (QAction* action : menu->actions()) {
                    if (action->text() == choice && action->isEnabled()) {
                        menu->setActiveAction(action);
                        QTest::keyClick(menu, Qt::Key_Return);
                        return;
                    }
                }
                menu->close();
            },
            Qt::QueuedConnection);
        // Returning false lets the menu's Show event go on as usual.
        return false;
    }

private:
    QString m_choice;
};

TEST_F(ViewFixture, ARightClickOffersTheMenuOnlyForSelectedRows)
{
    AddRecord(tree.Write("one.txt", "12345"), 1);
    AddRecord(tree.Write("two.txt", "12345"), 1);
    view.OnUpdate(nullptr, 0, nullptr);
    ClResultsView& list = *view.GetForm().results;
    const auto rightClick = [&] {
        // The click lands at the centre of row 0's second column.
        const QPoint at = list.visualRect(list.Model().index(0, 1)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list.viewport()->mapToGlobal(at));
        QApplication::sendEvent(list.viewport(), &event);
    };
    {
        MenuChooser chooser("File Properties");
        rightClick();
        // With no row selected all five items are disabled, so choosing File Properties only
        // closes the menu.
        EXPECT_EQ(chooser.enabled, std::vector<bool>(5, false));
        EXPECT_TRUE(PropertyDialogs().empty());
    }
    SelectRows({0, 1});
    MenuChooser chooser("File Properties");
    rightClick();
    EXPECT_EQ(chooser.enabled, std::vector<bool>(5, true));
    ASSERT_EQ(PropertyDialogs().size(), 1u);
    // Both selected rows go into one dialog, named "2 files".
    EXPECT_EQ(PropertyDialogs()[0]->Value("Name:"), "2 files");
}

} // namespace
