// Start-up and exit of the application: a file that cannot be opened ends
// start-up, a configuration file joins the recent files, opening refreshes the
// views once, exit saves everything.

#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "app/DocumentView.h"
#include "app/NotAFileAtName.h"
#include "platform/Process.h"
#include "support/FileText.h"
#include "support/ReadOnlyFolder.h"
#include "ui/app/StartedApp.h"
#include "ui/app/RecentFileList.h"
#include "ui/commands/CommandActions.h"
#include "ui/support/ModalDriver.h"

#include <QAction>
#include <QFileDialog>
#include <QString>
#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(KelvaronApp, StartUpFailsOnAFileThatCannotBeOpenedAndKeepsTheStoredFolders)
{
    // The sandbox is seeded with one stored include folder. Starting with a configuration file
    // that does not exist must fail, show a single plain-text box, and leave the stored list as it
    // was.
    StartedApp started("ScanIncludeFolderCount=1\nScanIncludeFolder0=/keep/\n");
    ModalDriver driver;
    // Every box is answered Ok and recorded, so the test can count the boxes and read their text.
    driver.AnswerEvery(QMessageBox::Ok);
    EXPECT_FALSE(started.Start({started.Sandbox().Tree().PathOf("missing.kvr")}));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(driver.Boxes()[0].text.startsWith("Unable to open the configuration file"));
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);

    started.App().ExitInstance();
    // After the exit, a fresh settings object bound to the same sandbox file reads what the run
    // left behind.
    ClAppSettings reread;
    SettingsSandbox::Bind(reread);
    reread.Load();
    EXPECT_EQ(reread.m_includeFolders, std::vector<std::string>{"/keep/"});
}

TEST(KelvaronApp, ABoxDuringStartUpIsNotHiddenUnderTheSplash)
{
    StartedApp started;
    ModalDriver driver;
    std::optional<bool> splashShownWithTheBox;
    // The step runs when the first dialog appears. It records whether the splash is showing at
    // that moment, then rejects the box so start-up can go on.
    driver.Then([&](QDialog& box) {
        splashShownWithTheBox = started.App().IsSplashVisible();
        box.reject();
    });

    EXPECT_FALSE(started.Start({started.Sandbox().Tree().PathOf("missing.kvr")}));

    // The optional stays empty if the step never ran. Asserting that every step ran first tells a
    // hidden splash apart from no box at all.
    ASSERT_TRUE(driver.AllStepsRan());
    EXPECT_EQ(splashShownWithTheBox, false);
}

TEST(KelvaronApp, ASettingsFileThatCannotBeReadIsToldOnceAndLeftAsItIs)
{
    StartedApp started;
    // A folder stands where the settings file should be.
    const std::string settingsFile = started.Sandbox().SettingsFile();
    // The file is removed first, because the folders that Write creates cannot be made where a
    // regular file stands.
    std::filesystem::remove(settingsFile);
    const std::string inside = started.Sandbox().Tree().Write("config/Orvantis/Kelvaron.conf/kept", "mine");
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    ASSERT_TRUE(started.Start());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(driver.Boxes()[0].text.startsWith(
        QString::fromStdString("The settings file " + settingsFile + " could not be read.")));
    // With nothing read, the document starts with the default protected folders.
    EXPECT_EQ(started.Doc().m_protectFolders, GetAppSettings().m_defaultProtectFolders);

    // Adding a folder gives the exit something to save. The exit must neither show a second box
    // nor write into or replace the folder.
    started.Doc().AddIncludeFolder(started.Sandbox().Tree().Folder());
    EXPECT_EQ(started.App().ExitInstance(), 0);
    EXPECT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(settingsFile))
        names.push_back(entry.path().filename().string());
    // Only the file the test put there may remain inside the folder.
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

TEST(KelvaronApp, ASettingsSaveThatFailsAtExitIsToldOnceAndLeavesTheFile)
{
    StartedApp started("ScanIncludeFolderCount=1\nScanIncludeFolder0=/old/\n");
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    ASSERT_TRUE(started.Start());
    ASSERT_TRUE(driver.Boxes().empty());
    const std::string settingsFile = started.Sandbox().SettingsFile();
    const std::string before = ReadFileText(settingsFile);
    // The folder holding the settings file is made read-only only after a clean start, so only the
    // save at exit can fail. A read-only folder cannot be had everywhere, hence the skip.
    ReadOnlyFolder readOnly(started.Sandbox().ConfigFolder() + "/Orvantis");
    if (!readOnly.Available())
        GTEST_SKIP() << "no read-only folder can be had here";

    started.Doc().AddIncludeFolder(started.Sandbox().Tree().Folder());
    // The exit comes both through the frame's command and through ExitInstance, yet the failure
    // must be told only once.
    started.Frame().OnCommand(ID_APP_EXIT);
    EXPECT_EQ(started.App().ExitInstance(), 0);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    // The box text ends with the system's message for the error that ReadOnlyFolder recorded, and
    // the file must keep its earlier bytes.
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
              "Unable to save the settings to " + settingsFile + ".\n" + SystemErrorText(readOnly.Error()));
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
    EXPECT_EQ(ReadFileText(settingsFile), before);
}

TEST(KelvaronApp, OpenedFileBecomesARecentFileThatOutlivesTheRun)
{
    TempTree files;
    const std::string setup = files.PathOf("setup.kvr");
    StartedApp started;
    {
        // A configuration file holds the document's folder lists.
        ClKelvaronDoc writer;
        writer.m_includeFolders = {files.Folder()};
        // The writer document is destroyed at the end of this block, before the application opens
        // the same file.
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    ASSERT_TRUE(started.Start({setup}));
    EXPECT_EQ(started.Doc().GetPathName(), setup);
    EXPECT_EQ(started.Doc().m_includeFolders, std::vector<std::string>{files.Folder()});
    // The first recent-file action shows only the file name with its menu number, while the
    // settings keep the full path.
    QAction* first = started.Frame().Actions().Action(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), "&1 setup.kvr");
    EXPECT_EQ(started.App().ExitInstance(), 0);

    QSettings stored(QString::fromStdString(started.Sandbox().SettingsFile()), QSettings::IniFormat);
    // QSettings takes the group name with its spaces; the hand-written file further down shows it
    // stored in the file as Recent%20File%20List.
    EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
    EXPECT_EQ(stored.value("KELVAR/ScanIncludeFolder0").toString().toStdString(), files.Folder());
}

class RefreshCounter : public ClDocumentView {
public:
    // Counts every refresh that the document sends to this view.
    void OnUpdate(ClDocumentView*, long, void*) override { ++refreshes; }
    int refreshes = 0;
};

// Answers the next file dialog with `path`, or cancels it when empty.
ModalDriver::Step ChoosingFile(const std::string& path)
{
    // The path is captured by value because the step runs later, when the dialog is shown; the
    // dialog shown is taken to be a file dialog.
    return [path](QDialog& shown) {
        if (path.empty()) {
            shown.reject();
            return;
        }
        static_cast<QFileDialog&>(shown).selectFile(QString::fromStdString(path));
        shown.accept();
    };
}

void CancelTheQuestion(QDialog& box)
{
    // Clicks the question's Cancel button, so the box ends with that answer rather than with a
    // bare reject.
    qobject_cast<QMessageBox*>(&box)->button(QMessageBox::Cancel)->click();
}

void CloseTheBox(QDialog& box)
{
    // Accepting either confirms a dialog, such as the settings dialog, or closes a box that only
    // informs.
    box.accept();
}

TEST(KelvaronApp, OpeningASetUpRefreshesTheViewsOnceAndOpeningNothingNotAtAll)
{
    TempTree files;
    const std::string setup = files.PathOf("setup.kvr");
    {
        ClKelvaronDoc writer;
        writer.m_includeFolders = {files.Folder()};
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    const std::string notSetUp = files.Write("photo.kvr", "\xFF\xD8\xFF\xE0 no key in here\xFF\xD9");
    // open sends a command to the application the way a menu does. drop calls OpenDocumentFile
    // directly, the way a file dropped on the window does.
    const auto open = [](unsigned id) { return [id](ClKelvaronApp& app) { app.OnCommand(id); }; };
    const auto drop = [](const std::string& path) {
        return [path](ClKelvaronApp& app) { app.OpenDocumentFile(path); };
    };
    // Each case sets the modified flag, queues the steps that answer the dialogs its action brings
    // up, and gives the number of refreshes the counter must see.
    struct {
        const char* what;
        bool modified;
        std::vector<ModalDriver::Step> steps;
        std::function<void(ClKelvaronApp&)> action;
        int refreshes;
    } const cases[] = {
        {"a set-up chosen in the Open dialog", false, {ChoosingFile(setup)}, open(ID_FILE_OPEN), 1},
        {"the Open dialog cancelled", false, {ChoosingFile("")}, open(ID_FILE_OPEN), 0},
        {"the save question cancelled", true, {ChoosingFile(setup), CancelTheQuestion}, open(ID_FILE_OPEN), 0},
        {"a file that holds no set-up", false, {ChoosingFile(notSetUp), CloseTheBox}, open(ID_FILE_OPEN), 0},
        {"a set-up dropped on the window", false, {}, drop(setup), 1},
        {"a dropped file that holds no set-up", false, {CloseTheBox}, drop(notSetUp), 0},
        {"the recent file", false, {}, open(ID_FILE_MRU_FILE1), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter is declared before the application, so it is destroyed after it; it is also
        // detached at the end of each pass.
        RefreshCounter counter;
        StartedApp started;
        ASSERT_TRUE(started.Start());
        // The set-up is opened before the counter is attached, so this first opening is not
        // counted. It also becomes recent file 1, which the last case opens.
        started.App().OpenDocumentFile(setup);
        started.Doc().AddView(&counter);
        // A modified document makes opening ask whether to save, and the third case cancels that
        // question.
        started.Doc().SetModifiedFlag(c.modified);
        ModalDriver driver;
        for (const ModalDriver::Step& step : c.steps)
            driver.Then(step);

        c.action(started.App());

        // Every queued step must have run; a step left over means an expected dialog never
        // appeared.
        EXPECT_TRUE(driver.AllStepsRan());
        EXPECT_EQ(counter.refreshes, c.refreshes);
        started.Doc().RemoveView(&counter);
    }
}

TEST(KelvaronApp, TheFolderListsReachTheSettingsOnceAtExitBeforeTheSave)
{
    StartedApp started;
    ModalDriver driver;
    ASSERT_TRUE(started.Start());
    ReadOnlyFolder readOnly(started.Sandbox().ConfigFolder() + "/Orvantis");
    if (!readOnly.Available())
        GTEST_SKIP() << "no read-only folder can be had here";
    const std::string saved = started.Sandbox().Tree().MakeFolder("saved");
    // The list is assigned directly, so at exit it holds only the folder named saved.
    started.Doc().m_includeFolders = {saved};
    // While the failed save is told, the document's list changes: the settings
    // keep the lists they were saving, since nothing hands them over again.
    driver.Then([&](QDialog& box) {
        started.Doc().AddIncludeFolder(started.Sandbox().Tree().MakeFolder("later"));
        box.accept();
    });

    // The exit's save fails under the read-only folder, which brings up the box the step handles.
    EXPECT_EQ(started.App().ExitInstance(), 0);

    EXPECT_TRUE(driver.AllStepsRan());
    // Only the list as it stood before the box reached the settings.
    EXPECT_EQ(GetAppSettings().m_includeFolders, std::vector<std::string>{saved});
}

// Every way the run writes settings: the look chosen, a set-up opened (a
// recent file), the last folder of a Move, the settings dialog confirmed on
// MD5 (the next step of `driver`); the exit comes after.
void WriteSettingsEveryWay(StartedApp& started, ModalDriver& driver, const std::string& setup)
{
    started.Frame().Actions().Action(ID_VIEW_APPLOOK_OFF_2007_SILVER)->trigger();
    started.App().OpenDocumentFile(setup);
    GetAppSettings().WriteProfileString("LastMoveDir", "/moved/");
    // The method is set before the dialog opens, so confirming the dialog keeps MD5.
    GetAppSettings().m_checksumMethod = kMethodMd5;
    // The step is queued before the command that opens the settings dialog, so it accepts that
    // dialog.
    driver.Then(CloseTheBox);
    started.Frame().OnCommand(ID_SETTINGS);
    EXPECT_TRUE(driver.AllStepsRan());
}

// Whether QSettings' own reader opens `file` and reads the program's section
// without a format error.
bool TheReaderTakes(const std::string& file)
{
    QSettings reader(QString::fromStdString(file), QSettings::IniFormat);
    reader.beginGroup("KELVAR");
    // Asking for the keys makes the reader go through the file, so status() reflects any format
    // error found in it.
    reader.childKeys();
    return reader.status() == QSettings::NoError;
}

TEST(KelvaronApp, ASettingsFileThatCannotBeParsedKeepsItsBytesThroughTheWholeRun)
{
    TempTree files;
    const std::string setup = files.PathOf("setup.kvr");
    {
        ClKelvaronDoc writer;
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    const std::string settingsPath = "config/Orvantis/Kelvaron.conf";
    // Random bytes that the reader takes: only the file's own lines tell that
    // it holds no settings. About one such 200 KB file in ten is taken.
    const auto writeNoiseTheReaderTakes = [](TempTree& tree, const std::string& path) {
        // Equal seeds give equal bytes, so the bytes checked once below are exactly the ones the
        // second case writes as the settings file.
        return tree.WriteSized(path, 200 * 1024, 15);
    };
    // Guards the premise of the second case: if the reader refused these bytes, that case would
    // only repeat the first.
    ASSERT_TRUE(TheReaderTakes(writeNoiseTheReaderTakes(files, "noise.conf")));
    struct {
        const char* what;
        std::function<void(TempTree&)> write;
        bool readable;
        // What the run starts with: the look and the comparison method.
        int look;
        int method;
    } const cases[] = {
        {"random bytes", [&](TempTree& tree) { tree.WriteSized(settingsPath, 200 * 1024, 7); }, false, 216, 3},
        {"random bytes the reader takes", [&](TempTree& tree) { writeNoiseTheReaderTakes(tree, settingsPath); },
         false, 216, 3},
        {"a stray section start on the first line",
         [&](TempTree& tree) {
             // The first line opens a section that never closes, and the file must be refused as a
             // whole even though valid keys follow.
             tree.Write(settingsPath, "[Broken\n[KELVAR]\nEnableAutoUpdate=0\n"
                                      "ScanIncludeFolderCount=1\nScanIncludeFolder0=/kept/\n"
                                      "[Workspace]\nApplicationLook=212\n"
                                      "[Recent%20File%20List]\nFile1=/kept/old.kvr\n");
         },
         false, 216, 3},
        {"plain text", [&](TempTree& tree) { tree.Write(settingsPath, "eggs\nmilk\n2 loaves of bread\n"); }, false,
         216, 3},
        {"a hand edit with a line that is no key=value",
         [&](TempTree& tree) {
             // A single line without '=' must make the whole file refused, though every other line
             // is valid.
             tree.Write(settingsPath, "[KELVAR]\nEnableAutoUpdate=0\nChecksumMethod 8\n"
                                      "[Workspace]\nApplicationLook=212\n");
         },
         false, 216, 3},
        // The same run on a good file writes every one of them.
        {"a readable file", [&](TempTree& tree) { tree.Write(settingsPath, "[KELVAR]\nEnableAutoUpdate=0\n"); },
         true, 216, 3},
        {"a file edited by hand",
         [&](TempTree& tree) {
             // Comment lines, blank lines, spaces and tabs around '=', leading spaces and a
             // trailing comment are all accepted, so the look and method come from the file.
             tree.Write(settingsPath, "; my own settings\n\n[KELVAR]\nEnableAutoUpdate = 0\n"
                                      "# the method I use\n  ChecksumMethod = 8\n\n"
                                      "[Workspace]\nApplicationLook\t=\t212 ; Black\n");
         },
         true, 212, 8},
        {"a link to a file elsewhere",
         [&](TempTree& tree) {
             const std::string target = tree.Write("elsewhere/settings.conf", "[KELVAR]\nEnableAutoUpdate=0\n");
             // The settings name is replaced by a link to a readable file elsewhere, and the run
             // must keep the link.
             std::filesystem::remove(tree.PathOf(settingsPath));
             std::filesystem::create_symlink(target, tree.PathOf(settingsPath));
         },
         true, 216, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedApp started;
        c.write(started.Sandbox().Tree());
        const std::string settingsFile = started.Sandbox().SettingsFile();
        // Whether the name is a link, and the file's bytes, are noted before the run, so the end
        // can check that neither changed.
        const bool link = std::filesystem::is_symlink(settingsFile);
        const std::string bytes = ReadFileText(settingsFile);
        ModalDriver driver;
        std::string whileTold;
        // For a broken file, the one start-up box goes to a step that reads the file while the box
        // is up. This catches a rewrite made before the user answers.
        if (!c.readable) {
            driver.Then([&](QDialog& box) {
                whileTold = ReadFileText(settingsFile);
                box.accept();
            });
        }

        ASSERT_TRUE(started.Start());
        EXPECT_TRUE(driver.AllStepsRan());
        // Nothing of a broken file is taken: the default look and method, no recent files.
        EXPECT_EQ(started.Frame().GetApplicationLook(), c.look);
        EXPECT_EQ(GetAppSettings().m_checksumMethod, c.method);
        EXPECT_TRUE(started.App().RecentFiles().Entries().empty());
        // A box no step expects is recorded and closed, so the run never waits.
        driver.AnswerEvery(QMessageBox::Ok);
        // Every kind of write is made, then the exit. For a good file each write must land; for a
        // broken one none may.
        WriteSettingsEveryWay(started, driver, setup);
        EXPECT_EQ(started.App().ExitInstance(), 0);
        // A link must stay a link, and a plain file a plain file.
        EXPECT_EQ(std::filesystem::is_symlink(settingsFile), link);

        if (c.readable) {
            EXPECT_TRUE(driver.Boxes().empty());
            QSettings stored(QString::fromStdString(settingsFile), QSettings::IniFormat);
            // The look chosen through the action during the run is what is stored.
            EXPECT_EQ(stored.value("Workspace/ApplicationLook").toInt(), 217);
            EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
            EXPECT_EQ(stored.value("KELVAR/LastMoveDir").toString().toStdString(), "/moved/");
            EXPECT_EQ(stored.value("KELVAR/ChecksumMethod").toInt(), kMethodMd5);
            // A good file is done here; the checks below apply only to broken ones.
            continue;
        }
        // Exactly one box: start-up tells it, and the later writes and the exit add none.
        EXPECT_EQ(driver.Boxes().size(), 1u);
        // Read, but not settings: told as such, not as a file that could not be read.
        EXPECT_TRUE(!driver.Boxes().empty() &&
                    driver.Boxes()[0].text.startsWith(QString::fromStdString(
                        "The settings file " + settingsFile + " does not hold Kelvaron's settings.")));
        // Compared whole, not printed: 200 KB of random bytes tell nothing.
        EXPECT_TRUE(whileTold == bytes) << "rewritten while the box was up";
        EXPECT_TRUE(ReadFileText(settingsFile) == bytes) << "rewritten by the run";
    }
}

TEST(KelvaronApp, ANameThatIsNoFileIsToldOnceAndStaysWhatItIsThroughTheWholeRun)
{
    TempTree files;
    const std::string setup = files.PathOf("setup.kvr");
    {
        ClKelvaronDoc writer;
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    // GTEST_SKIP returns from the whole test, so a kind that cannot be made also skips every kind
    // after it.
    for (const NotAFileAtName::Kind kind : NotAFileAtName::kKinds) {
        StartedApp started;
        const std::string settingsFile = started.Sandbox().SettingsFile();
        // Puts the non-file at the settings name and can later tell whether it is still as made.
        const NotAFileAtName inTheWay(kind, settingsFile);
        SCOPED_TRACE(inTheWay.What());
        if (!inTheWay.Make())
            GTEST_SKIP() << "no device node can be made here";
        ModalDriver driver;
        driver.AnswerEvery(QMessageBox::Ok);

        // A pipe opened to be read would keep the splash up for ever.
        ASSERT_TRUE(started.Start());
        // A visible frame shows that start-up got past the settings name.
        EXPECT_TRUE(started.Frame().isVisible());
        WriteSettingsEveryWay(started, driver, setup);
        EXPECT_EQ(started.App().ExitInstance(), 0);

        // Neither the writes nor the exit add a box to the one start-up told.
        ASSERT_EQ(driver.Boxes().size(), 1u);
        // Says why: it is no file to read.
        EXPECT_TRUE(driver.Boxes()[0].text.startsWith(
            QString::fromStdString("The settings file " + settingsFile +
                                   " could not be read.\nIt is not a file but a folder, a named pipe or a device.\n")));
        EXPECT_TRUE(inTheWay.Unchanged());
    }
}

// Another window of the program on the same settings file, with its own
// settings and recent files, loaded while the application runs.
struct OtherWindow {
    OtherWindow()
    {
        // Bound to the same sandbox file and loaded at construction, so it holds what the file
        // said just after the application started.
        SettingsSandbox::Bind(settings);
        settings.Load();
        recentFiles.Load(settings);
    }
    // What the application does at exit.
    void Exit()
    {
        // The recent files go into the settings first, so the save that follows writes them.
        recentFiles.Save(settings);
        EXPECT_TRUE(settings.Save());
    }

    ClAppSettings settings;
    ClRecentFileList recentFiles;
};

TEST(KelvaronApp, AWindowThatChangedNothingKeepsWhatAnotherWindowSaved)
{
    TempTree files;
    const std::string setup = files.PathOf("setup.kvr");
    {
        ClKelvaronDoc writer;
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    // In both orders the window that changes exits first and the one that changed nothing exits
    // last, and the file must still hold the changes.
    for (const bool applicationExitsFirst : {false, true}) {
        SCOPED_TRACE(applicationExitsFirst ? "the application changes and exits first"
                                           : "the other window changes and exits first");
        StartedApp started;
        ASSERT_TRUE(started.Start());
        OtherWindow other;
        // The one that changes: a set-up opened (it brings its own method), then MD5 chosen in Settings.
        if (applicationExitsFirst) {
            // The set-up is opened before MD5 is chosen, since opening it sets its own method.
            started.App().OpenDocumentFile(setup);
            ModalDriver driver;
            driver.Then(CloseTheBox);
            GetAppSettings().m_checksumMethod = kMethodMd5;
            started.Frame().OnCommand(ID_SETTINGS);
            EXPECT_TRUE(driver.AllStepsRan());
            EXPECT_EQ(started.App().ExitInstance(), 0);
            other.Exit();
        } else {
            other.settings.m_checksumMethod = kMethodMd5;
            // The other window saves its method, then its recent file with its exit, before the
            // application, which changed nothing, exits.
            EXPECT_TRUE(other.settings.Save());
            other.recentFiles.Add(setup);
            other.Exit();
            EXPECT_EQ(started.App().ExitInstance(), 0);
        }

        QSettings stored(QString::fromStdString(started.Sandbox().SettingsFile()), QSettings::IniFormat);
        EXPECT_EQ(stored.value("KELVAR/ChecksumMethod").toInt(), kMethodMd5);
        EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
    }
}

// A set-up file in `files`, for the command line.
std::string WriteSetUp(TempTree& files)
{
    const std::string setup = files.PathOf("setup.kvr");
    ClKelvaronDoc writer;
    // EXPECT_TRUE is used because ASSERT_TRUE cannot appear in a function that returns a value; a
    // failed save is recorded and the path is still returned.
    EXPECT_TRUE(writer.OnSaveDocument(setup));
    return setup;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Splits at newlines. A final newline adds no empty line, while an empty line in the middle
    // stays as an empty string.
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Whether every line of `before` stands in `after`, in the same order.
bool KeepsEveryLineInOrder(const std::string& before, const std::string& after)
{
    // Ordered greedy search: each line of before is looked for after the previous match, so a
    // repeated line needs a repeated match. With after "a","x","b", before "a","b" holds; with
    // after "b","a" it does not. An empty before always holds.
    const std::vector<std::string> kept = Lines(after);
    auto at = kept.begin();
    for (const std::string& line : Lines(before)) {
        at = std::find(at, kept.end(), line);
        if (at == kept.end())
            return false;
        ++at;
    }
    return true;
}

TEST(KelvaronApp, ARunKeepsEveryHandWrittenLineOfTheSettingsFile)
{
    TempTree files;
    const std::string setup = WriteSetUp(files);
    // Comment lines, a blank line and a section whose keys are not in alphabetical order, all of
    // which any rewrite must keep.
    const std::string handWritten = "; kept by hand\n[KELVAR]\nEnableAutoUpdate=0\n# the method stays as it is\n"
                                    "ChecksumMethod=3\n\n[Other]\nZ=1\nA=2\n";
    const struct {
        const char* what;
        std::vector<std::string> arguments;
        // What the user does to the file while the program runs.
        std::function<void(const std::string& file)> editMeanwhile;
        bool linked;
        bool unchanged;
    } cases[] = {
        {"a start and an exit", {}, nullptr, false, true},
        {"a set-up opened from the command line", {setup}, nullptr, false, false},
        {"a hand edit while it runs",
         {setup},
         [](const std::string& file) { std::ofstream(file, std::ios::app) << "; added while it ran\nB=3\n"; },
         false,
         false},
        {"the settings name a link to another program's file", {setup}, nullptr, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        StartedApp started;
        const std::string settingsFile = started.Sandbox().SettingsFile();
        // Write replaces the sandbox's settings file. In the linked case, file then names the
        // link's target, which is the file read before and after the run.
        std::string file = started.Sandbox().Tree().Write("config/Orvantis/Kelvaron.conf", handWritten);
        if (c.linked) {
            file = started.Sandbox().Tree().Write("elsewhere/shared.conf", handWritten);
            std::filesystem::remove(settingsFile);
            // The settings name becomes a link to the shared copy.
            std::filesystem::create_symlink(file, settingsFile);
        }
        ModalDriver driver;
        driver.AnswerEvery(QMessageBox::Ok);
        ASSERT_TRUE(started.Start(c.arguments));
        if (c.editMeanwhile)
            c.editMeanwhile(file);
        // Read after any edit, so the appended lines are among those that must survive.
        const std::string before = ReadFileText(file);
        EXPECT_EQ(started.App().ExitInstance(), 0);

        EXPECT_TRUE(driver.Boxes().empty());
        EXPECT_EQ(std::filesystem::is_symlink(settingsFile), c.linked);
        const std::string after = ReadFileText(file);
        // A run that opened nothing must leave the file byte for byte; the other runs may only
        // add, keeping every line in order.
        if (c.unchanged) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_TRUE(KeepsEveryLineInOrder(before, after)) << after;
        QSettings stored(QString::fromStdString(settingsFile), QSettings::IniFormat);
        // The set-up from the command line must still reach the file as recent file 1.
        EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
    }
}

TEST(KelvaronApp, NothingAtTheLockNameHoldsUpASaveOrIsChanged)
{
    TempTree files;
    const std::string setup = WriteSetUp(files);
    // Taken once and captured by value, so the time that is set and the time that is checked are
    // the same value.
    const auto twoHoursAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(2);
    struct InTheWay {
        std::string what;
        std::function<bool(const std::string& name)> make;
        std::function<bool(const std::string& name)> unchanged;
    };
    std::vector<InTheWay> cases;
    for (const NotAFileAtName::Kind kind : NotAFileAtName::kKinds) {
        // The label comes from a NotAFileAtName with no name; each closure keeps its own copy of
        // kind.
        cases.push_back({NotAFileAtName(kind, "").What(),
                         [kind](const std::string& name) { return NotAFileAtName(kind, name).Make(); },
                         [kind](const std::string& name) { return NotAFileAtName(kind, name).Unchanged(); }});
    }
    cases.push_back({"a folder",
                     [](const std::string& name) {
                         std::filesystem::create_directory(name);
                         // A file inside makes the folder non-empty, and that file must survive
                         // the run too.
                         std::ofstream(name + "/inside") << "mine";
                         return true;
                     },
                     [](const std::string& name) { return ReadFileText(name + "/inside") == "mine"; }});
    cases.push_back({"a user's file two hours old",
                     [twoHoursAgo](const std::string& name) {
                         std::ofstream(name) << "mine";
                         // Set after the temporary stream on the line above has closed, so no
                         // later write changes the time again.
                         std::filesystem::last_write_time(name, twoHoursAgo);
                         return true;
                     },
                     [twoHoursAgo](const std::string& name) {
                         return ReadFileText(name) == "mine" && std::filesystem::last_write_time(name) == twoHoursAgo;
                     }});
    cases.push_back({"an old link",
                     [](const std::string& name) {
                         // The link points nowhere, so anything that followed it would find no
                         // file.
                         std::filesystem::create_symlink("/nowhere/kelvaron-lock-target", name);
                         return true;
                     },
                     [](const std::string& name) {
                         return std::filesystem::is_symlink(name) &&
                             std::filesystem::read_symlink(name) == "/nowhere/kelvaron-lock-target";
                     }});
    for (const InTheWay& c : cases) {
        SCOPED_TRACE(c.what);
        StartedApp started;
        // The name next to the settings file that the lock takes.
        const std::string lockName = started.Sandbox().SettingsFile() + ".lock";
        // Only the NotAFileAtName makers can return false; the other three always return true.
        if (!c.make(lockName))
            GTEST_SKIP() << "no device node can be made here";
        ModalDriver driver;
        driver.AnswerEvery(QMessageBox::Ok);

        // A lock that opened what stands there would keep the splash up for ever.
        ASSERT_TRUE(started.Start({setup}));
        EXPECT_TRUE(started.Frame().isVisible());
        EXPECT_EQ(started.App().ExitInstance(), 0);

        // No box is shown, and the save still lands, with the set-up as recent file 1.
        EXPECT_TRUE(driver.Boxes().empty());
        QSettings stored(QString::fromStdString(started.Sandbox().SettingsFile()), QSettings::IniFormat);
        EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
        EXPECT_TRUE(c.unchanged(lockName));
    }
}

TEST(KelvaronApp, ASettingsFileTooLargeToReadIsToldAndLeftAsItIs)
{
    TempTree files;
    const std::string setup = WriteSetUp(files);
    StartedApp started;
    const std::string settingsFile = started.Sandbox().SettingsFile();
    // Sparse: it takes no room on the disk, but a reader that took it whole would need 256 MB.
    const std::uintmax_t size = 256u * 1024 * 1024;
    // Growing the file keeps its bytes at the front and fills the rest with zero bytes.
    std::filesystem::resize_file(settingsFile, size);
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);

    ASSERT_TRUE(started.Start());
    // Nothing is read from the file, so the default protected folders apply.
    EXPECT_EQ(GetAppSettings().m_protectFolders, GetAppSettings().m_defaultProtectFolders);
    WriteSettingsEveryWay(started, driver, setup);
    EXPECT_EQ(started.App().ExitInstance(), 0);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
              "The settings file " + settingsFile +
                  " could not be read.\nIt is larger than 16 MB, far more than settings take.\n\nKelvaron starts "
                  "with its default settings and the default protected folders. The file is left as it is: "
                  "nothing of this session is saved into it.");
    // The size and the first 30 bytes show the file is untouched: 9 bytes of [KELVAR] and its
    // newline, 19 of the second line, then the first 2 zero bytes of the growth.
    EXPECT_EQ(std::filesystem::file_size(settingsFile), size);
    std::string start(30, ' ');
    std::ifstream(settingsFile, std::ios::binary).read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, "[KELVAR]\nEnableAutoUpdate=0\n" + std::string(2, '\0'));
}

TEST(KelvaronApp, EveryFailedSaveOfTheSettingsIsToldOnceWithItsReason)
{
    TempTree files;
    const std::string setup = WriteSetUp(files);
    // GTEST_SKIP inside this loop would end both runs.
    for (const bool lookChosen : {false, true}) {
        SCOPED_TRACE(lookChosen ? "a look chosen, then the exit" : "the exit alone");
        StartedApp started;
        const std::string settingsFile = started.Sandbox().SettingsFile();
        const std::string before = ReadFileText(settingsFile);
        // Made read-only before start, so reading still works but every save fails.
        ReadOnlyFolder readOnly(started.Sandbox().ConfigFolder() + "/Orvantis");
        if (!readOnly.Available())
            GTEST_SKIP() << "no read-only folder can be had here";
        ModalDriver driver;
        driver.AnswerEvery(QMessageBox::Ok);
        // The set-up joins the recent files, which the exit saves.
        ASSERT_TRUE(started.Start({setup}));
        // Reading from the read-only folder brings no box at start-up.
        ASSERT_TRUE(driver.Boxes().empty());

        if (lookChosen) {
            started.Frame().Actions().Action(ID_VIEW_APPLOOK_OFF_2007_SILVER)->trigger();
            // Choosing a look saves at once, so its failure is told here, and the exit's later
            // failure must not add a second box.
            EXPECT_EQ(driver.Boxes().size(), 1u);
        }
        EXPECT_EQ(started.App().ExitInstance(), 0);

        ASSERT_EQ(driver.Boxes().size(), 1u);
        EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
                  "Unable to save the settings to " + settingsFile + ".\n" + SystemErrorText(readOnly.Error()));
        // The failed saves must leave the file's earlier bytes in place.
        EXPECT_EQ(ReadFileText(settingsFile), before);
    }
}

TEST(RecentFileList, NewestFirstFourAtMostNoRepeats)
{
    ClRecentFileList list;
    // Trace: a, b, c, d gives d, c, b, a. Adding b again moves it to the front: b, d, c, a. Adding
    // e gives e, b, d, c, and a, the oldest, drops out past four.
    for (const char* path : {"/a.kvr", "/b.kvr", "/c.kvr", "/d.kvr", "/b.kvr", "/e.kvr"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.kvr", "/b.kvr", "/d.kvr", "/c.kvr"}));
}

TEST(KelvaronApp, ExitClosesTheWindowThroughTheFrame)
{
    StartedApp started;
    ASSERT_TRUE(started.Start());
    EXPECT_TRUE(started.Frame().isVisible());
    // The exit command sent through the frame hides the main window.
    started.Frame().OnCommand(ID_APP_EXIT);
    EXPECT_FALSE(started.Frame().isVisible());
}

} // namespace
