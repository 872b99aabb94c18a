// The main frame: enable states over the scan's states, the unattended scan,
// closing while scanning or paused, the status bar and the looks.

#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/UserInterface.h"
#include "app/ProfileSection.h"
#include "engine/FileInfo.h"
#include "ui/app/StartedApp.h"
#include "support/FileRecord.h"
#include "support/ScopedEnvironment.h"
#include "platform/Process.h"
#include "ui/commands/CommandActions.h"
#include "ui/desktop/DesktopOpener.h"
#include "ui/desktop/DesktopServices.h"
#include "ui/dialogs/UpdateManagerDlg.h"
#include "ui/form/KelvaronViewForm.h"
#include "ui/form/LocationsPage.h"
#include "ui/form/LocationsTabCtrl.h"
#include "ui/frame/ApplicationLook.h"
#include "ui/frame/RibbonStatusBar.h"
#include "ui/form/KelvaronView.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonButton.h"
#include "ui/ribbon/RibbonCategory.h"
#include "ui/ribbon/RibbonMenuItem.h"
#include "ui/ribbon/RibbonPanel.h"
#include "ui/ribbon/RibbonToolTip.h"
#include "ui/support/BusyAtOpenerStart.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/NextMenu.h"
#include "ui/support/Screenshot.h"

#include <QAction>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScreen>
#include <QToolButton>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidgetAction>
#include <QApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolTip>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

namespace {

constexpr int kGateMs = 60000;

// The lines a tooltip shows, as the user reads them.
QStringList ToolTipLines(const QString& toolTip)
{
    QTextDocument shown;
    shown.setHtml(toolTip);
    return shown.toPlainText().split(u'\n');
}

// The tooltip shows the title on its first line and the description under it,
// broken into lines at blanks where it is long.
void ExpectTitleOverDescription(const QString& toolTip, const QString& title, const QString& description)
{
    const QStringList lines = ToolTipLines(toolTip);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), title);
    EXPECT_EQ(lines.mid(1).join(u' '), description) << title.toStdString();
}

enum Column { IdleEmpty, IdleResults, IdleReports, Running, Paused, ColumnCount };

struct EnableRow {
    unsigned id;
    bool enabled[ColumnCount];
};

// Every ribbon and application-menu command with its rule; the folder
// commands on the include page with no folder selected.
constexpr EnableRow kEnableTable[] = {
    //                               idle  results reports running paused
    {ID_FOLDER_ADD, {true, true, true, false, false}},
    {ID_FOLDER_MULTI_ADD, {true, true, true, false, false}},
    {ID_FOLDER_REMOVE, {false, false, false, false, false}},
    {ID_SCAN_START, {true, true, true, false, false}},
    {ID_SCAN_STOP, {false, false, false, true, true}},
    {ID_SCAN_PAUSE, {false, false, false, true, false}},
    {ID_SCAN_RESUME, {false, false, false, false, true}},
    {ID_SCAN_RESET, {true, true, true, false, false}},
    {ID_REPORT_SUMMARY, {false, false, true, false, false}},
    {ID_REPORT_DETAILED, {false, false, true, false, false}},
    {ID_EXPORT_LIST, {true, true, true, false, false}},
    {ID_SELECT_MENU, {true, true, true, true, true}},
    {ID_SELECT_AUTO, {false, true, true, false, false}},
    {ID_SELECT_INVERT, {false, true, true, false, false}},
    {ID_SELECT_ALL, {false, true, true, false, false}},
    {ID_SELECT_CLEAR, {false, true, true, false, false}},
    {ID_DELETE_MENU, {true, true, true, true, true}},
    {ID_DELETE_RECYCLE, {false, true, true, false, false}},
    {ID_DELETE_MOVE, {false, true, true, false, false}},
    {ID_DELETE_PERMANENTLY, {false, true, true, false, false}},
    {ID_SETTINGS, {true, true, true, false, false}},
    {ID_CHECK_FOR_UPDATE, {true, true, true, true, true}},
    {ID_APP_ABOUT, {true, true, true, true, true}},
    {ID_FILE_NEW, {true, true, true, false, false}},
    {ID_FILE_OPEN, {true, true, true, false, false}},
    {ID_FILE_CLOSE, {true, true, true, false, false}},
    {ID_FILE_SAVE, {true, true, true, true, true}},
    {ID_FILE_SAVE_AS, {true, true, true, true, true}},
    {ID_FILE_MRU_FILE1, {false, false, false, false, false}},
    {ID_FILE_PRINT, {false, false, false, false, false}},
    {ID_FILE_PRINT_DIRECT, {false, false, false, false, false}},
    {ID_FILE_PRINT_PREVIEW, {false, false, false, false, false}},
    {ID_FILE_PRINT_SETUP, {false, false, false, false, false}},
    {ID_APP_EXIT, {true, true, true, true, true}},
    {ID_VIEW_APPLOOK_OFF_2007_BLUE, {true, true, true, true, true}},
    {ID_VIEW_APPLOOK_OFF_2007_AQUA, {true, true, true, true, true}},
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(started.Start()); }
    void TearDown() override
    {
        // Whatever a test left, the worker ends while the window still answers it.
        if (!started.App().Document())
            return;
        Doc().m_engine.m_results.clear();
        if (Doc().m_engine.m_runState.load() != kScanIdle && !Doc().m_engine.Stop())
            Doc().m_engine.m_runState = kScanIdle;
        Doc().m_engine.WaitForWorker();
    }

    ClMainFrame& Frame() { return started.Frame(); }
    ClKelvaronDoc& Doc() { return started.Doc(); }
    bool Enabled(unsigned id) { return Frame().Actions().Action(id)->isEnabled(); }

    // A tree with one pair of duplicates, set as the folder to scan.
    void ScanTreeWithDuplicates()
    {
        tree.Write("a/one.txt", "same content");
        tree.Write("b/two.txt", "same content");
        tree.Write("b/other.txt", "other");
        Doc().m_includeFolders = {tree.Folder()};
        // The temporary folder is among the protected folders of this system.
        Doc().m_protectFolders.clear();
    }

    StartedApp started;
    TempTree tree;
};

TEST_F(MainFrameTest, EnableStatesFollowTheRulesOverEveryScanState)
{
    const std::string summary = tree.Write("summary.txt", "s");
    const std::string detailed = tree.Write("detailed.txt", "d");
    ClScanEngine& engine = Doc().m_engine;
    const auto enter = [&](Column column) {
        engine.m_results.clear();
        if (column != IdleEmpty)
            engine.m_results.push_back(std::make_unique<ClFileInfo>());
        engine.m_summaryReportPath = column == IdleReports || column >= Running ? summary : "";
        engine.m_detailedReportPath = engine.m_summaryReportPath;
        engine.m_runState = column == Running ? kScanRunning : column == Paused ? kScanPaused : kScanIdle;
        Frame().UpdateCommandUI();
    };
    for (int column = IdleEmpty; column < ColumnCount; ++column) {
        enter(static_cast<Column>(column));
        for (const EnableRow& row : kEnableTable)
            EXPECT_EQ(Enabled(row.id), row.enabled[column]) << "command " << row.id << " in column " << column;
    }
    engine.m_runState = kScanIdle;
}

TEST_F(MainFrameTest, UnattendedScanArmsStartsAndClosesOnceNoDialogIsOpen)
{
    ScanTreeWithDuplicates();
    Frame().SetAutoScanInterval(10);
    Frame().SendMessage(WM_AUTO_SCAN, 0, 0);
    EXPECT_TRUE(Frame().IsAutoScanArmed());
    EXPECT_FALSE(Frame().isEnabled());
    EXPECT_EQ(Frame().RibbonStatusBar()->InformationText(), "Initializing Auto Scan.......");

    // Armed, the unattended scan wins over a folder to scan.
    const std::string other = tree.MakeFolder("other") + "/";
    Frame().SendMessage(WM_SCAN_FOLDER, 0, reinterpret_cast<std::intptr_t>(other.c_str()));
    EXPECT_EQ(Doc().m_includeFolders, std::vector<std::string>{tree.Folder()});

    // A message box open when the scan ends keeps the window until it is gone.
    QMessageBox box(QMessageBox::Information, "Kelvaron", "open", QMessageBox::Ok, &Frame());
    box.setModal(true);
    box.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame().IsAutoScanStarted(); }, kGateMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Doc().m_engine.m_runState.load() == kScanIdle; }, kGateMs));
    QSignalSpy ticks(Frame().findChild<QTimer*>("autoScanTimer"), &QTimer::timeout);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.count() >= 3; }, kGateMs));
    EXPECT_TRUE(Frame().isVisible());

    box.close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Frame().isVisible(); }, kGateMs));
    EXPECT_EQ(Doc().m_engine.m_results.size(), 2u);
    EXPECT_FALSE(Doc().m_engine.GetSummaryReportPath().empty());
}

// The folder to scan given on the command line belongs to the document's lists,
// so a new set-up keeps showing it rather than the lists the settings last saved.
TEST_F(MainFrameTest, AFolderToScanStaysOnTheIncludePageThroughNew)
{
    ScanTreeWithDuplicates();
    GetAppSettings().m_includeFolders = {"/saved/"};
    const std::string folder = tree.Folder();
    Frame().SendMessage(WM_SCAN_FOLDER, 0, reinterpret_cast<std::intptr_t>(folder.c_str()));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Frame().RibbonStatusBar()->InformationText().startsWith("Finished Scanning"); }, kGateMs));
    Doc().SetModifiedFlag(false);

    ASSERT_TRUE(Doc().NewDocumentFile());
    const QListWidget* include = Frame().View()->GetForm().locations->IncludeTab()->List();
    ASSERT_EQ(include->count(), 1);
    EXPECT_EQ(include->item(0)->text().toStdString(), folder);
    EXPECT_EQ(GetAppSettings().m_includeFolders, std::vector<std::string>{folder});
}

TEST_F(MainFrameTest, ScanFolderScansThatFolderAlone)
{
    ScanTreeWithDuplicates();
    Doc().m_includeFolders.push_back("/nowhere/");
    const std::string folder = tree.Folder();
    Frame().SendMessage(WM_SCAN_FOLDER, 0, reinterpret_cast<std::intptr_t>(folder.c_str()));
    EXPECT_EQ(Doc().m_includeFolders, std::vector<std::string>{folder});
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Frame().RibbonStatusBar()->InformationText().startsWith("Finished Scanning"); }, kGateMs));
    EXPECT_EQ(Doc().m_engine.m_results.size(), 2u);
    EXPECT_TRUE(Enabled(ID_SELECT_ALL));
}

TEST_F(MainFrameTest, TheRowsOfAScanShowInTheListWhenItEnds)
{
    tree.Write("photos/a.jpg", "picture");
    tree.Write("backup/a.jpg", "picture");
    tree.Write("backup/old/a.jpg", "picture");
    tree.Write("notes/x.txt", "note");
    tree.Write("notes/y.txt", "note");
    tree.Write("notes/z.txt", "alone");
    Doc().m_includeFolders = {tree.Folder()};
    Doc().m_protectFolders.clear();
    const ClResultsModel& model = Frame().View()->GetForm().results->Model();
    ASSERT_EQ(model.rowCount(), 0);

    Frame().OnCommand(ID_SCAN_START);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return Frame().RibbonStatusBar()->InformationText().startsWith("Finished Scanning"); }, kGateMs));

    // Each row shows its file and group as the list reads them: no row before
    // the scan's end refresh, every duplicate after it, groups numbered from 1.
    std::map<std::string, std::set<std::string>> byGroup;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto cell = [&](int column) { return model.index(row, column).data().toString().toStdString(); };
        byGroup[cell(ClResultsModel::kGroup)].insert(cell(ClResultsModel::kFolder) + cell(ClResultsModel::kName));
    }
    ASSERT_EQ(byGroup.size(), 2u) << "the scan's end shows its two groups in the list";
    std::set<std::set<std::string>> groups;
    for (const auto& [number, files] : byGroup)
        groups.insert(files);
    const std::string root = tree.Folder();
    EXPECT_EQ(groups, (std::set<std::set<std::string>>{
                          {root + "notes/x.txt", root + "notes/y.txt"},
                          {root + "backup/a.jpg", root + "backup/old/a.jpg", root + "photos/a.jpg"},
                      }));
    EXPECT_EQ(byGroup.begin()->first, "1");
    EXPECT_EQ(byGroup.rbegin()->first, "2");
}

TEST_F(MainFrameTest, DroppedFileOpensByItsExactName)
{
    // A name that is not UTF-8 reaches the document byte for byte.
    const std::string setup = tree.PathOf("caf\xe9.kvr");
    {
        ClKelvaronDoc writer;
        writer.m_includeFolders = {tree.Folder()};
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    QMimeData data;
    data.setUrls({QUrl::fromEncoded("file://" + QByteArray::fromStdString(setup).toPercentEncoding("/"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    EXPECT_EQ(Doc().GetPathName(), setup);
    EXPECT_EQ(Doc().m_includeFolders, std::vector<std::string>{tree.Folder()});
}

// The report commands start their viewer through the window's desktop
// services, which hear how it ended.
struct ReportViewerCase {
    const char* name;
    unsigned command;
    const char* opener; // the opener's script; null: the desktop's opener, with none on the PATH
    const char* toldBefore; // with a script: the box's text before the path; null: no box
};

const ReportViewerCase kReportViewerCases[] = {
    {"NoProgram", ID_REPORT_SUMMARY, "#!/bin/sh\nexit 3\n", "There is no program to open this file:\n\n"},
    {"SummaryWithNoOpener", ID_REPORT_SUMMARY, nullptr, nullptr},
    {"DetailedWithNoOpener", ID_REPORT_DETAILED, nullptr, nullptr},
    {"Opened", ID_REPORT_DETAILED, "#!/bin/sh\nexit 0\n", nullptr},
};

TEST_F(MainFrameTest, AReportViewerThatFailsIsToldOnceWithTheReason)
{
    const std::string summary = tree.Write("reports/Kelvaron_Summary_Report.txt", "summary");
    const std::string detailed = tree.Write("reports/Kelvaron_Detailed_Report.txt", "detailed");
    Doc().m_engine.m_summaryReportPath = summary;
    Doc().m_engine.m_detailedReportPath = detailed;
    ClDesktopServices& desktop = Frame().View()->GetDesktop();
    for (const ReportViewerCase& c : kReportViewerCases) {
        SCOPED_TRACE(c.name);
        const std::string report = c.command == ID_REPORT_SUMMARY ? summary : detailed;
        std::optional<ScopedEnvironment> emptyPath;
        if (c.opener) {
            const std::string opener = tree.Write(std::string("bin/") + c.name, c.opener);
            std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
            desktop.SetOpener(opener);
        } else {
            desktop.SetOpener(kDesktopOpener);
            emptyPath.emplace("PATH", tree.MakeFolder(std::string("empty-path-") + c.name));
        }
        ModalDriver driver;
        bool busyAtABox = false;
        driver.ThenEvery([&busyAtABox](QDialog& box) {
            busyAtABox = busyAtABox || QApplication::overrideCursor() != nullptr;
            box.accept();
        });
        QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
        const BusyAtOpenerStart busy;
        Frame().OnCommand(c.command);
        if (c.opener) {
            // The start of the viewer waits for the system: the busy pointer.
            EXPECT_EQ(busy.Starts(), std::vector<bool>{true});
            // The viewer is the launcher's to watch until it ends; one started
            // any other way is never heard of.
            EXPECT_EQ(desktop.LiveOpeners(), 1);
            ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.LiveOpeners() == 0; }, kGateMs));
            ASSERT_EQ(finished.count(), 1);
        }
        if (c.opener && !c.toldBefore) {
            EXPECT_TRUE(driver.Boxes().empty());
            continue;
        }
        ASSERT_EQ(driver.Boxes().size(), 1u);
        const std::string told = c.opener ? c.toldBefore : "xdg-open could not be started (" +
                SystemErrorText(ENOENT) + ") for this file:\n\n";
        EXPECT_EQ(driver.Boxes()[0].text.toStdString(), told + report);
        EXPECT_FALSE(busyAtABox) << "told under the normal cursor";
    }
}

// The Recycle command's question, answered with Enter in the real window: No
// when a group would lose every copy, else Yes.
TEST_F(MainFrameTest, EnterAnswersTheRecycleQuestionNoOnlyWhenAGroupWouldLoseEveryCopy)
{
    const ScopedEnvironment dataHome("XDG_DATA_HOME", tree.PathOf("data-home"));
    for (const bool everyCopyChecked : {true, false}) {
        SCOPED_TRACE(everyCopyChecked ? "every copy checked" : "one copy kept");
        const std::string folder = everyCopyChecked ? "all/" : "one/";
        const std::string first = tree.Write(folder + "a.txt", "same");
        const std::string second = tree.Write(folder + "b.txt", "same");
        Doc().m_engine.m_results.clear();
        for (const std::string& path : {first, second}) {
            auto record = RecordOfFile(path);
            ASSERT_NE(record, nullptr);
            record->m_group = 1;
            record->m_checked = path == first || everyCopyChecked;
            Doc().m_engine.m_results.push_back(std::move(record));
        }
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        ModalDriver driver;
        driver
            .Then([&answer](QDialog& dialog) {
                QTest::keyClick(&dialog, Qt::Key_Return);
                const auto* box = qobject_cast<QMessageBox*>(&dialog);
                answer = box ? box->standardButton(box->clickedButton()) : QMessageBox::NoButton;
                if (dialog.isVisible())
                    dialog.reject();
            })
            .AnswerEvery(QMessageBox::Ok);

        Doc().OnDeleteRecycle();

        ASSERT_FALSE(driver.Boxes().empty());
        EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
                  everyCopyChecked ? "Move 2 files to the trash?\n\n1 group would lose every copy."
                                   : "Move 1 file to the trash?");
        EXPECT_EQ(answer, everyCopyChecked ? QMessageBox::No : QMessageBox::Yes);
        EXPECT_EQ(std::filesystem::exists(first), everyCopyChecked);
        EXPECT_TRUE(std::filesystem::exists(second));
    }
}

TEST_F(MainFrameTest, CloseIsRefusedWhileScanning)
{
    Doc().m_engine.m_runState = kScanRunning;
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    EXPECT_FALSE(Frame().close());
    EXPECT_TRUE(Frame().isVisible());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "The application is scanning.\n Please stop the scanning process and then exit.");
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
    EXPECT_FALSE(Frame().OnQueryEndSession());
    Doc().m_engine.m_runState = kScanIdle;
}

TEST_F(MainFrameTest, ClosingWhilePausedEndsTheWorkerBeforeTheDocumentGoes)
{
    ScanTreeWithDuplicates();
    Doc().OnScanStart();
    Doc().OnScanPause();
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    EXPECT_TRUE(Frame().close());
    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(started.App().ExitInstance(), 0);
    EXPECT_EQ(started.App().Document(), nullptr);
}

TEST_F(MainFrameTest, StatusLineIsNeverWipedByPrompts)
{
    ClRibbonStatusBar* bar = Frame().RibbonStatusBar();
    EXPECT_EQ(bar->ReadyText(), "Ready.");
    EXPECT_EQ(bar->VersionText(), "Kelvaron v1.0.2");
    QStatusTipEvent prompt("Start scanning");
    QApplication::sendEvent(&Frame(), &prompt);
    EXPECT_EQ(bar->ReadyText(), "Start scanning");

    const std::string line = "Scanning : /data/<b>bold</b>.txt";
    Frame().SendMessage(WM_STATUS_TEXT, 0, reinterpret_cast<std::intptr_t>(line.c_str()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->IsInformationMode(); }, kGateMs));
    EXPECT_EQ(bar->InformationText().toStdString(), line);
    QStatusTipEvent clear("");
    QApplication::sendEvent(&Frame(), &clear);
    EXPECT_EQ(bar->InformationText().toStdString(), line);
}

TEST_F(MainFrameTest, NoStatusTextChangesTheWindowsSize)
{
    // In each of the bar's modes: the prompt in the left pane, then a scan's
    // status line across the bar. Each mode's own panes set its least width.
    ClRibbonStatusBar* bar = Frame().RibbonStatusBar();
    const auto textOf = [](int length) { return QStringLiteral("/data/photos ").repeated(length).left(length); };
    const auto showPrompt = [&](int length) {
        QStatusTipEvent prompt(textOf(length));
        QApplication::sendEvent(&Frame(), &prompt);
    };
    const auto showStatusLine = [&](int length) {
        const std::string line = textOf(length).toStdString();
        Frame().SendMessage(WM_STATUS_TEXT, 0, reinterpret_cast<std::intptr_t>(line.c_str()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bar->IsInformationMode() && bar->InformationText() == QString::fromStdString(line); },
            kGateMs));
    };
    const std::pair<const char*, std::function<void(int)>> modes[] = {{"prompt", showPrompt},
                                                                       {"status line", showStatusLine}};
    Frame().resize(720, Frame().height());
    const auto settle = [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        Frame().layout()->activate();
    };
    for (const auto& [mode, show] : modes) {
        show(0);
        settle();
        const int minimumWidth = Frame().minimumWidth();
        const int leastWidth = Frame().minimumSizeHint().width();
        for (const int length : {20, 400, 0, 400}) {
            show(length);
            settle();
            EXPECT_EQ(Frame().width(), 720) << mode << ", " << length << " characters";
            EXPECT_EQ(Frame().minimumWidth(), minimumWidth) << mode << ", " << length << " characters";
            EXPECT_EQ(Frame().minimumSizeHint().width(), leastWidth) << mode << ", " << length << " characters";
        }
        SaveScreenshot(*bar, mode == modes[0].first ? "status-bar-long-prompt" : "status-bar-long-status-line");
    }
    EXPECT_EQ(bar->InformationText(), textOf(400)) << "the pane keeps the whole text";
}

TEST_F(MainFrameTest, SecondUpdateAnnouncementWhileTheDialogIsOpenIsIgnored)
{
    // The second announcement arrives while the first dialog is open; every
    // update dialog is closed once the announcements queued before it are handled.
    ModalDriver driver;
    driver.ThenEvery([&](QDialog& shown) {
        EXPECT_NE(qobject_cast<ClUpdateManagerDlg*>(&shown), nullptr);
        if (driver.DialogsAnswered() == 1)
            Frame().PostMessage(WM_UPDATE_AVAILABLE, 0, 0);
        QMetaObject::invokeMethod(&shown, &QDialog::reject, Qt::QueuedConnection);
    });
    Frame().PostMessage(WM_UPDATE_AVAILABLE, 0, 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return driver.DialogsAnswered() == 1 && !QApplication::activeModalWidget(); }, kGateMs));
    QApplication::processEvents();
    EXPECT_EQ(driver.DialogsAnswered(), 1);
}

TEST_F(MainFrameTest, ProgressFromTheWorkerNeverWaitsForTheWindow)
{
    // The window handles nothing while the worker sends: with a blocking call
    // the join below would never return.
    ClScanStatistics statistics;
    statistics.m_filesWalked = 42;
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            const std::string line = "Scanning : file " + std::to_string(i);
            Frame().SendMessage(WM_STATUS_TEXT, 0, reinterpret_cast<std::intptr_t>(line.c_str()));
            Frame().SendMessage(WM_SCAN_STATISTICS, 0, reinterpret_cast<std::intptr_t>(&statistics));
        }
    });
    worker.join();
    // The scan's end shows the latest line at once.
    Frame().SendMessage(WM_SCAN_STATE, 0, 1);
    EXPECT_EQ(Frame().RibbonStatusBar()->InformationText(), "Scanning : file 999");
}

} // namespace

namespace {

// Records the geometry of the next menu shown, then closes it.
struct MenuCatcher {
    std::optional<QRect> shown;
    NextMenu next{[this](QMenu& menu) {
        shown = menu.geometry();
        menu.close();
    }};
};

TEST_F(MainFrameTest, TheStyleMenuDropsRightAlignedUnderItsButton)
{
    Frame().setGeometry(40, 40, 700, 500);
    auto* style = Frame().findChild<QToolButton*>(QStringLiteral("styleButton"));
    ASSERT_NE(style, nullptr);
    MenuCatcher catcher;

    QTest::mouseClick(style, Qt::LeftButton);

    ASSERT_TRUE(catcher.shown.has_value());
    const QRect button(style->mapToGlobal(QPoint(0, 0)), style->size());
    EXPECT_EQ(catcher.shown->right(), button.right());
    EXPECT_GE(catcher.shown->top(), button.bottom());
    EXPECT_LE(catcher.shown->right(), Frame().geometry().right());
}

TEST_F(MainFrameTest, TheFileMenuOffersPrintingDisabledWithItsDescriptions)
{
    auto* menu = Frame().findChild<QMenu*>(QStringLiteral("applicationMenu"));
    auto* printMenu = Frame().findChild<QMenu*>(QStringLiteral("printMenu"));
    ASSERT_TRUE(menu && printMenu);
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
    EXPECT_EQ(entries.mid(0, 6), (QStringList{"&New", "&Open...", "&Save", "Save &As...", "&Print", "-"}));
    EXPECT_EQ(entries[6], QStringLiteral("&Close"));
    EXPECT_FALSE(printMenu->menuAction()->isEnabled());

    const QList<QAction*> items = printMenu->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("Preview and print the document"));
    // Each item shows its label and, under it, what the command does.
    QStringList expected{QStringLiteral("Preview and print the document")};
    const unsigned ids[] = {ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP};
    const char* labels[] = {"Quick Print", "Print Preview", "Print Setup"};
    for (int i = 0; i < 3; ++i) {
        auto* item = qobject_cast<ClRibbonMenuItem*>(items[i + 1]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->CommandAction(), Frame().Actions().Action(ids[i]));
        EXPECT_FALSE(item->isEnabled());
        expected << QString::fromLatin1(labels[i]) << Frame().Actions().Action(ids[i])->statusTip();
    }
    QStringList shown;
    for (const QLabel* label : printMenu->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            shown << label->text();
    }
    EXPECT_EQ(shown, expected);
}

TEST_F(MainFrameTest, TheHomeButtonsShowTheirCommandsLabelAndPrompt)
{
    const std::pair<unsigned, const char*> expected[] = {
        {ID_FOLDER_ADD, "Add"},
        {ID_FOLDER_MULTI_ADD, "Multi-Add"},
        {ID_FOLDER_REMOVE, "Remove"},
        {ID_SCAN_START, "Start"},
        {ID_SCAN_STOP, "Stop"},
        {ID_SCAN_PAUSE, "Pause"},
        {ID_SCAN_RESUME, "Resume"},
        {ID_SCAN_RESET, "Reset"},
        {ID_REPORT_SUMMARY, "Summary"},
        {ID_REPORT_DETAILED, "Detailed"},
        {ID_SELECT_MENU, "Select Duplicates"},
        {ID_DELETE_MENU, "Delete Files"},
        {ID_EXPORT_LIST, "Duplicate List"},
        {ID_SETTINGS, "Settings"},
        {ID_CHECK_FOR_UPDATE, "Auto Update"},
        {ID_APP_ABOUT, "About..."},
    };
    const QList<ClRibbonButton*> buttons = Frame().Ribbon()->Categories().front()->findChildren<ClRibbonButton*>();
    ASSERT_EQ(buttons.size(), static_cast<qsizetype>(std::size(expected)));
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const auto& [id, label] = expected[i];
        QAction* action = Frame().Actions().Action(id);
        EXPECT_EQ(buttons[i]->CommandAction(), action) << label;
        EXPECT_EQ(buttons[i]->Label(), QString::fromLatin1(label));
        // The same words wherever the command shows: a menu item, the tooltip
        // (its title, then what the command does).
        EXPECT_EQ(action->text(), QString::fromLatin1(label));
        ExpectTitleOverDescription(buttons[i]->toolTip(), action->toolTip(), action->statusTip());
    }
}

// The tab row's Style and About buttons carry their title and description as
// the panels' buttons do; About says what the Help panel's About says.
TEST_F(MainFrameTest, TheTabRowButtonsShowTheirTitleAndDescription)
{
    const auto* style = Frame().findChild<QToolButton*>(QStringLiteral("styleButton"));
    const auto* about = Frame().findChild<QToolButton*>(QStringLiteral("aboutButton"));
    ASSERT_TRUE(style && about);
    EXPECT_EQ(ToolTipLines(style->toolTip()), (QStringList{"Modify Visual Style", "Choose one of the Office 2007 themes"}));
    EXPECT_EQ(style->statusTip().toStdString(), "Choose one of the Office 2007 themes");
    ExpectTitleOverDescription(about->toolTip(), QStringLiteral("About"),
                               QStringLiteral("Display program information, version number and links"));
    EXPECT_TRUE(about->text().isEmpty());
    const QAction* aboutCommand = Frame().Actions().Action(ID_APP_ABOUT);
    for (const ClRibbonButton* button : Frame().Ribbon()->Categories().front()->findChildren<ClRibbonButton*>()) {
        if (button->CommandAction() == aboutCommand) {
            EXPECT_EQ(button->toolTip(), about->toolTip());
        }
    }
    SaveScreenshot(*Frame().Ribbon(), "ribbon-tab-row");
}

namespace {

// The commands a menu offers, its submenus' included: a ribbon menu item stands
// for the command it shows; headings offer none.
void AddMenuCommands(const QMenu& menu, std::set<QAction*>& commands)
{
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        if (action->menu())
            AddMenuCommands(*action->menu(), commands);
        else if (auto* item = qobject_cast<ClRibbonMenuItem*>(action))
            commands.insert(item->CommandAction());
        else if (!qobject_cast<QWidgetAction*>(action)) // not a heading
            commands.insert(action);
    }
}

} // namespace

TEST_F(MainFrameTest, EveryCommandTheWindowShowsHasItsPromptAndTooltip)
{
    std::set<QAction*> commands;
    for (const ClRibbonButton* button : Frame().Ribbon()->findChildren<ClRibbonButton*>()) {
        commands.insert(button->CommandAction());
        if (button->menu())
            AddMenuCommands(*button->menu(), commands);
    }
    for (const QMenu* menu : Frame().findChildren<QMenu*>())
        AddMenuCommands(*menu, commands);
    commands.erase(nullptr);

    // Each command's own tooltip, as the table of commands gives it. A tooltip
    // left unset reads as the label, so comparing with the table is what tells.
    std::map<const QAction*, QString> ownTooltip;
    for (const ClCommandInfo& info : GetCommands())
        ownTooltip[Frame().Actions().Action(info.id)] = QString::fromUtf8(info.tooltip);
    ASSERT_GE(commands.size(), 30u) << "the ribbon and its menus show every command";
    for (const QAction* command : commands) {
        const std::string name = command->text().toStdString();
        ASSERT_TRUE(ownTooltip.contains(command)) << name << " is not one of the commands";
        EXPECT_FALSE(command->statusTip().isEmpty()) << name;
        EXPECT_FALSE(ownTooltip[command].isEmpty()) << name << " has no tooltip of its own";
        EXPECT_EQ(command->toolTip(), ownTooltip[command]) << name;
    }
}

// The quick access buttons show only their icon; their tooltip tells the
// command's title and what it does, as the panels' buttons do.
TEST_F(MainFrameTest, QuickPrintFollowsSaveOnTheQuickAccessToolbar)
{
    QStringList quickAccess;
    for (const ClRibbonButton* button : Frame().Ribbon()->findChildren<ClRibbonButton*>(Qt::FindDirectChildrenOnly)) {
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly || !button->objectName().isEmpty())
            continue;
        const QAction* command = button->CommandAction();
        quickAccess << command->toolTip();
        ExpectTitleOverDescription(button->toolTip(), command->toolTip(), command->statusTip());
        EXPECT_FALSE(command->statusTip().isEmpty());
        EXPECT_EQ(button->isEnabled(), command->isEnabled());
    }
    EXPECT_EQ(quickAccess, (QStringList{"New", "Open", "Save", "Quick Print"}));
    EXPECT_FALSE(Frame().Actions().Action(ID_FILE_PRINT_DIRECT)->isEnabled());
}

TEST_F(MainFrameTest, TheApplicationButtonIsAnImageWithTheFileTooltipAndKeyTip)
{
    QToolButton* button = Frame().Ribbon()->ApplicationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->text().isEmpty());
    EXPECT_FALSE(button->icon().isNull());
    EXPECT_EQ(button->toolTip(), QStringLiteral("File"));
    MenuCatcher catcher;
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QTest::keyClick(&Frame(), Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(catcher.shown.has_value());
}

TEST_F(MainFrameTest, TheFirstWindowFitsOnItsScreen)
{
    // The form scrolls inside a window that is smaller than it; a window larger
    // than the screen would cut it off with nothing to scroll.
    const QSize available = Frame().screen()->availableGeometry().size();
    ASSERT_LT(available.width(), 1100) << "the test needs a screen smaller than the usual first window";
    EXPECT_LE(Frame().width(), available.width());
    EXPECT_LE(Frame().height(), available.height());
}

} // namespace

namespace {

// Every enable state the window shows: each command, each ribbon button and
// each menu entry that opens a submenu.
std::vector<std::pair<std::string, bool>> ShownEnableStates(ClMainFrame& frame)
{
    std::vector<std::pair<std::string, bool>> states;
    for (const unsigned id : frame.Actions().Ids())
        states.emplace_back("command " + std::to_string(id), frame.Actions().Action(id)->isEnabled());
    for (const ClRibbonButton* button : frame.Ribbon()->findChildren<ClRibbonButton*>())
        states.emplace_back("button " + button->Label().toStdString(), button->isEnabled());
    for (const QMenu* menu : frame.findChildren<QMenu*>()) {
        for (const QAction* action : menu->actions()) {
            if (action->menu())
                states.emplace_back("entry " + action->text().toStdString(), action->isEnabled());
        }
    }
    return states;
}

// The menus of the panels' collapsed forms, each opened once so that it holds
// its entries.
void CollapseEveryPanel(ClMainFrame& frame)
{
    for (ClRibbonPanel* panel : frame.Ribbon()->Categories().front()->Panels()) {
        panel->SetMode(ClRibbonPanel::Mode::Collapsed);
        for (QToolButton* button : panel->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<ClRibbonButton*>(button) && button->menu())
                emit button->menu()->aboutToShow();
        }
    }
}

} // namespace

// A collapsed panel's own button shows the ribbon's tooltip as every other
// button does: the panel's name in bold, and under it the commands it holds.
TEST_F(MainFrameTest, ACollapsedPanelsButtonShowsItsNameInBoldOverItsCommands)
{
    const std::pair<const char*, const char*> expected[] = {
        {"Folders", "Add, Multi-Add, Remove"},
        {"Scan", "Start, Stop, Pause, Resume, Reset"},
        {"Reports", "Summary, Detailed"},
        {"Cleanup", "Select Duplicates, Delete Files"},
        {"Export", "Duplicate List"},
        {"Options", "Settings"},
        {"Help", "Auto Update, About..."},
    };
    CollapseEveryPanel(Frame());
    const std::vector<ClRibbonPanel*> panels = Frame().Ribbon()->Categories().front()->Panels();
    ASSERT_EQ(panels.size(), std::size(expected));
    for (std::size_t i = 0; i < panels.size(); ++i) {
        const auto& [name, commands] = expected[i];
        const QToolButton* collapsed = nullptr;
        for (const QToolButton* button : panels[i]->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly)) {
            if (!qobject_cast<const ClRibbonButton*>(button))
                collapsed = button;
        }
        ASSERT_NE(collapsed, nullptr) << name;
        ExpectTitleOverDescription(collapsed->toolTip(), QString::fromLatin1(name), QString::fromLatin1(commands));
        QTextDocument shown;
        shown.setHtml(collapsed->toolTip());
        QTextCursor title(shown.begin());
        title.movePosition(QTextCursor::NextCharacter);
        EXPECT_GE(title.charFormat().fontWeight(), QFont::Bold) << name;
    }
}

// A file operation disables the window while it runs; enabling it again gives
// no command back a state its rule did not give: Print stays grey.
TEST_F(MainFrameTest, EveryCommandKeepsItsRulesStateWhenTheWindowIsEnabledAgain)
{
    auto* printMenu = Frame().findChild<QMenu*>(QStringLiteral("printMenu"));
    ASSERT_NE(printMenu, nullptr);
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed ? "collapsed panels" : "large panels");
        if (collapsed)
            CollapseEveryPanel(Frame());
        Frame().UpdateCommandUI();
        const auto before = ShownEnableStates(Frame());
        ASSERT_FALSE(printMenu->menuAction()->isEnabled());
        {
            const ClMainWindowDisabled disabled(Doc().Ui());
            EXPECT_FALSE(Frame().isEnabled());
        }
        EXPECT_TRUE(Frame().isEnabled());
        EXPECT_FALSE(printMenu->menuAction()->isEnabled());
        EXPECT_EQ(ShownEnableStates(Frame()), before);
        Frame().UpdateCommandUI();
        EXPECT_EQ(ShownEnableStates(Frame()), before);
    }
}

namespace {

// The menus that show commands: the File menu and its Print menu, the Style
// menu and the Cleanup panel's two menus.
std::vector<QMenu*> CommandMenus(ClMainFrame& frame)
{
    std::vector<QMenu*> menus{frame.findChild<QMenu*>(QStringLiteral("applicationMenu")),
                              frame.findChild<QMenu*>(QStringLiteral("printMenu")),
                              frame.findChild<QToolButton*>(QStringLiteral("styleButton"))->menu()};
    for (const ClRibbonButton* button : frame.Ribbon()->findChildren<ClRibbonButton*>()) {
        if (button->menu())
            menus.push_back(button->menu());
    }
    return menus;
}

// The tooltip shown now, if any.
QWidget* ShownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("qtooltip_label") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The tooltip the menu shows for the pointer resting on `action`; empty for none.
QString MenuToolTip(QMenu& menu, QAction& action)
{
    // Qt lets a tooltip fade for a moment after it is told to hide: gone at once.
    if (QWidget* former = ShownToolTip())
        former->hide();
    const QPoint at = menu.actionGeometry(&action).center();
    QHelpEvent help(QEvent::ToolTip, at, menu.mapToGlobal(at));
    QApplication::sendEvent(&menu, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

} // namespace

// The items of the ribbon's menus show their command's title and description
// as the ribbon's buttons do; headings and separators show nothing.
TEST_F(MainFrameTest, TheMenusItemsShowTheirCommandsTitleAndDescription)
{
    const std::string recent = tree.Folder() + "<b>odd</b> & co.kelvaron";
    Frame().SetRecentFiles({recent});
    std::set<unsigned> shown;
    std::map<const QAction*, unsigned> ids;
    for (const unsigned id : Frame().Actions().Ids())
        ids[Frame().Actions().Action(id)] = id;
    for (QMenu* menu : CommandMenus(Frame())) {
        ASSERT_NE(menu, nullptr);
        menu->popup(Frame().mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        for (QAction* action : menu->actions()) {
            if (!action->isVisible())
                continue;
            const QString tip = MenuToolTip(*menu, *action);
            auto* item = qobject_cast<ClRibbonMenuItem*>(action);
            const QAction* command = item ? item->CommandAction() : action;
            if (action->isSeparator() || command->statusTip().isEmpty()) {
                EXPECT_TRUE(tip.isEmpty()) << action->text().toStdString();
                continue;
            }
            if (command->statusTip() == command->toolTip()) // a recent file: its path, once
                EXPECT_EQ(ToolTipLines(tip), QStringList{command->toolTip()});
            else
                ExpectTitleOverDescription(tip, command->toolTip(), command->statusTip());
            if (ids.contains(command))
                shown.insert(ids[command]);
        }
        menu->close();
    }
    const std::set<unsigned> expected{ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE,
                                      ID_APP_EXIT, ID_FILE_MRU_FILE1, ID_FILE_PRINT_DIRECT, ID_FILE_PRINT_PREVIEW,
                                      ID_FILE_PRINT_SETUP, ID_SELECT_AUTO, ID_SELECT_INVERT, ID_SELECT_ALL,
                                      ID_SELECT_CLEAR, ID_DELETE_RECYCLE, ID_DELETE_MOVE, ID_DELETE_PERMANENTLY,
                                      ID_VIEW_APPLOOK_OFF_2007_BLUE, ID_VIEW_APPLOOK_OFF_2007_BLACK,
                                      ID_VIEW_APPLOOK_OFF_2007_SILVER, ID_VIEW_APPLOOK_OFF_2007_AQUA};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(Frame().Actions().Action(ID_FILE_MRU_FILE1)->toolTip().toStdString(), recent);
    SaveScreenshot(*CommandMenus(Frame())[3], "ribbon-select-menu");
}

// A long description wraps into a block of a readable width; no tooltip of
// the ribbon is wider than that, and each shows all of its text.
TEST_F(MainFrameTest, TheRibbonsTooltipsWrapAtAReadableWidth)
{
    bool sawMultiAdd = false;
    for (ClRibbonButton* button : Frame().Ribbon()->findChildren<ClRibbonButton*>()) {
        const QAction* command = button->CommandAction();
        SCOPED_TRACE(command->toolTip().toStdString());
        QToolTip::showText(button->mapToGlobal(QPoint(0, button->height())), button->toolTip(), button);
        QWidget* tip = ShownToolTip();
        ASSERT_NE(tip, nullptr);
        const QFontMetrics metrics(tip->font());
        EXPECT_LE(tip->width(), 72 * metrics.averageCharWidth());
        EXPECT_GE(tip->height(), tip->sizeHint().height());
        const QStringList lines = ToolTipLines(button->toolTip());
        if (command == Frame().Actions().Action(ID_FOLDER_MULTI_ADD)) {
            sawMultiAdd = true;
            EXPECT_GE(lines.size(), 4);
            SaveScreenshot(*tip, "ribbon-tooltip-multi-add");
        }
        QToolTip::hideText();
    }
    EXPECT_TRUE(sawMultiAdd);
    // Texts that look like markup are shown as they are.
    EXPECT_EQ(ToolTipLines(RibbonToolTip(QStringLiteral("<b>Title</b> & co"), QStringLiteral("a <i>b</i>  c"))),
              (QStringList{"<b>Title</b> & co", "a <i>b</i> c"}));
}
