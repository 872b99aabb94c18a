// Export, permanent delete, recycle and move of the checked files, on real files.

#include "DocumentFixture.h"
#include "engine/PathHelpers.h"
#include "platform/Process.h"

#include "app/FileOperations.h"
#include "engine/TextHelpers.h"
#include "platform/Trash.h"
#include "support/BindMount.h"
#include "support/FileText.h"
#include "support/NotFileNames.h"
#include "support/OtherFileSystem.h"
#include "support/ReadOnlyFolder.h"
#include "support/RewriteInPlace.h"
#include "support/ScopedEnvironment.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* kDeleteWarning =
    "WARNING!\nYou are about the delete the checked files PERMANENTLY!\n\nAre you sure?";

// The line of a file that stayed, as it follows the counts.
std::string Stayed(const std::string& path, int why)
{
    return "\n" + path + "\n    " + ReasonFileStayed(why);
}

// The folder a file of a symbolic-link loop is in: refused at once by
// openat2, or as not a folder when the folders are opened one at a time.
std::string StayedInLoop(const std::string& path, const std::string& box)
{
    return box.find(Stayed(path, ELOOP)) != std::string::npos ? Stayed(path, ELOOP) : Stayed(path, ENOTDIR);
}

class DocumentFileCommandsTest : public DocumentFixture {
protected:
    DocumentFileCommandsTest() : m_dataHome("XDG_DATA_HOME", tree.PathOf("data-home")) {}

    // The files a test checks, and what becomes of them:
    //   kept     - checked, deleted or moved as asked
    //   vanished - checked, already gone before the command: counts as done
    //   changed  - checked, rewritten since the scan: left alone
    //   loop     - checked, its folder is a symbolic-link loop: cannot be looked at
    //   other    - not checked
    void AddCheckedSet()
    {
        AddRecord(tree.Write("data/kept.txt", "same"), 1, true);
        AddRecord(tree.Write("data/other.txt", "same"), 1, false);
        AddRecord(tree.Write("data/vanished.txt", "gone"), 2, true);
        fs::remove(tree.PathOf("data/vanished.txt"));
        AddRecord(tree.Write("data/changed.txt", "old"), 2, true);
        tree.Write("data/changed.txt", "rewritten since the scan");
        fs::create_directory_symlink("loop", tree.PathOf("loop"));
        AddRecord(tree.PathOf("loop/file.txt"), 3, true);
    }

    // The main window was disabled and the wait cursor shown while the files
    // were worked on, and both were back before the counts were shown.
    void ExpectCountsOverAUsableWindow()
    {
        const auto states = ui.BoxStates();
        ASSERT_FALSE(states.empty());
        EXPECT_FALSE(states.back().mainWindowDisabled);
        EXPECT_FALSE(states.back().waitCursor);
        EXPECT_EQ(ui.enableCalls, (std::vector<bool>{false, true}));
        EXPECT_EQ(ui.waitCursorUses, 1);
        EXPECT_TRUE(ui.mainWindowEnabled);
        EXPECT_EQ(ui.waitCursorDepth, 0);
    }

    // A real scan of `folder`, waited for.
    void Scan(const std::string& folder)
    {
        doc.m_includeFolders = {folder};
        doc.OnScanStart();
        ASSERT_TRUE(ui.target.WaitFor(WM_SCAN_FINISHED, ++m_scans));
    }
    // The listed paths in byte order: within a group the scan orders names by
    // the identity of their file, which the test does not choose.
    std::vector<std::string> SortedResultPaths() const
    {
        std::vector<std::string> paths = ResultPaths();
        std::sort(paths.begin(), paths.end());
        return paths;
    }
    void CheckByName(const std::string& name)
    {
        for (const auto& record : doc.m_engine.m_results)
            record->m_checked = record->GetName() == name || record->m_checked;
    }

private:
    ScopedEnvironment m_dataHome;
    std::size_t m_scans = 0;
};

TEST_F(DocumentFileCommandsTest, PermanentDeleteAsksFirstAndOnlyYesProceeds)
{
    // Every listed copy of group 1 is checked: the question says so.
    const std::string file = tree.Write("a.txt", "a");
    AddRecord(file, 1, true);
    for (const int answer : {IDNO, IDCANCEL}) {
        ui.QueueAnswer(answer);
        doc.OnDeletePermanently();
    }
    const std::string warning = "WARNING!\nYou are about the delete the checked files PERMANENTLY!\n\n"
                                "1 group would lose every copy.\n\nAre you sure?";
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{warning, warning}));
    EXPECT_EQ(ui.BoxTypes()[0], MB_ICONWARNING | MB_YESNOCANCEL);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_TRUE(ui.enableCalls.empty());
}

TEST_F(DocumentFileCommandsTest, PermanentDeleteWithNothingCheckedShowsNoCounts)
{
    AddRecord(tree.Write("a.txt", "a"));
    ui.QueueAnswer(IDYES);
    doc.OnDeletePermanently();
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{kDeleteWarning}));
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_EQ(view.updates, 0);
    EXPECT_TRUE(ui.mainWindowEnabled);
}

TEST_F(DocumentFileCommandsTest, PermanentDeleteRemovesOnlyWhatIsReallyGone)
{
    AddCheckedSet();
    ui.QueueAnswer(IDYES);
    doc.OnDeletePermanently();

    EXPECT_FALSE(fs::exists(tree.PathOf("data/kept.txt")));
    EXPECT_TRUE(fs::exists(tree.PathOf("data/changed.txt")));
    EXPECT_TRUE(fs::exists(tree.PathOf("data/other.txt")));
    EXPECT_EQ(ResultPaths(),
              (std::vector<std::string>{tree.PathOf("data/other.txt"), tree.PathOf("data/changed.txt"),
                                        tree.PathOf("loop/file.txt")}));
    // Records that stay keep their check marks.
    EXPECT_FALSE(doc.m_engine.m_results[0]->m_checked);
    EXPECT_TRUE(doc.m_engine.m_results[1]->m_checked);
    EXPECT_TRUE(doc.m_engine.m_results[2]->m_checked);
    ASSERT_EQ(ui.Boxes().size(), 2u);
    EXPECT_EQ(ui.Boxes()[1],
              "Files to be deleted: 4\nFiles successfully deleted: 2\nFiles not deleted: 2\n" +
                  Stayed(tree.PathOf("data/changed.txt"), ESTALE) +
                  StayedInLoop(tree.PathOf("loop/file.txt"), ui.Boxes()[1]) + "\n" +
                  Stayed(tree.PathOf("data/vanished.txt"), kAlreadyGone));
    EXPECT_EQ(ui.BoxTypes()[1], MB_OK);
    EXPECT_EQ(view.updates, 2);
    ExpectCountsOverAUsableWindow();
    EXPECT_FALSE(fs::exists(HomeTrashFolder() + "/files/kept.txt"));
}

TEST_F(DocumentFileCommandsTest, RecycleAsksFirstAndOnlyYesSendsTheFilesIntoTheTrash)
{
    // Every listed copy of groups 2 and 3 is checked: the question says so.
    AddCheckedSet();
    const std::string question = "Move 4 files to the trash?\n\n2 groups would lose every copy.";
    ui.QueueAnswer(IDNO);
    doc.OnDeleteRecycle();

    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{question});
    EXPECT_EQ(ui.BoxTypes()[0], MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2);
    EXPECT_EQ(ReadFileText(tree.PathOf("data/kept.txt")), "same");
    EXPECT_FALSE(fs::exists(tree.PathOf("data-home/Trash/files/kept.txt")));
    EXPECT_EQ(doc.m_engine.m_results.size(), 5u);
    EXPECT_TRUE(ui.enableCalls.empty());
    EXPECT_EQ(ui.waitCursorUses, 0);

    ui.QueueAnswer(IDYES);
    doc.OnDeleteRecycle();

    EXPECT_FALSE(fs::exists(tree.PathOf("data/kept.txt")));
    EXPECT_EQ(ReadFileText(tree.PathOf("data-home/Trash/files/kept.txt")), "same");
    EXPECT_TRUE(fs::exists(tree.PathOf("data/changed.txt")));
    EXPECT_EQ(doc.m_engine.m_results.size(), 3u);
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[1], question);
    EXPECT_FALSE(ui.BoxStates()[1].mainWindowDisabled);
    EXPECT_FALSE(ui.BoxStates()[1].waitCursor);
    EXPECT_EQ(ui.Boxes()[2],
              "Files to be deleted: 4\nFiles successfully deleted: 2\nFiles not deleted: 2\n" +
                  Stayed(tree.PathOf("data/changed.txt"), ESTALE) +
                  StayedInLoop(tree.PathOf("loop/file.txt"), ui.Boxes()[2]) + "\n" +
                  Stayed(tree.PathOf("data/vanished.txt"), kAlreadyGone));
    ExpectCountsOverAUsableWindow();
}

TEST_F(DocumentFileCommandsTest, ARecycleThatFailsLeavesTheFileInPlace)
{
    // A plain file where the trash folder should be: nothing can be put there.
    tree.Write("data-home/Trash", "not a folder");
    const std::string file = tree.Write("data/a.txt", "a");
    AddRecord(file, 1, true);
    ui.QueueAnswer(IDYES);
    doc.OnDeleteRecycle();
    EXPECT_EQ(ReadFileText(file), "a");
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_EQ(ui.Boxes(),
              (std::vector<std::string>{"Move 1 file to the trash?\n\n1 group would lose every copy.",
                                        "Files to be deleted: 1\nFiles successfully deleted: 0\nFiles "
                                        "not deleted: 1\n" +
                                            Stayed(file, kNotIntoTrash + ENOTDIR)}));
}

TEST_F(DocumentFileCommandsTest, MoveRebuildsTheFolderPathUnderTheChosenFolder)
{
    AddCheckedSet();
    const std::string destination = tree.MakeFolder("backup");
    ui.folderAnswers.push_back(destination + "//");
    doc.OnDeleteMove();

    EXPECT_EQ(ui.folderStarts, (std::vector<std::string>{"/"}));
    EXPECT_EQ(GetAppSettings().ReadProfileString("LastMoveDir", ""), destination);
    const std::string relative = tree.PathOf("data/kept.txt").substr(1);
    EXPECT_EQ(ReadFileText(destination + relative), "same");
    EXPECT_FALSE(fs::exists(tree.PathOf("data/kept.txt")));
    EXPECT_TRUE(fs::exists(tree.PathOf("data/changed.txt")));
    EXPECT_EQ(doc.m_engine.m_results.size(), 3u);
    ASSERT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(ui.Boxes()[0],
              "Files to be moved: 4\nFiles successfully moved: 2\nFiles not moved: 2\n" +
                  Stayed(tree.PathOf("data/changed.txt"), ESTALE) +
                  StayedInLoop(tree.PathOf("loop/file.txt"), ui.Boxes()[0]) + "\n" +
                  Stayed(tree.PathOf("data/vanished.txt"), kAlreadyGone));
    ExpectCountsOverAUsableWindow();

    // The next move starts where the last one went.
    ui.folderAnswers.push_back(std::nullopt);
    doc.OnDeleteMove();
    EXPECT_EQ(ui.folderStarts.back(), destination);
}

TEST_F(DocumentFileCommandsTest, AMoveWhoseFolderCannotBeSavedTellsWhyOnce)
{
    sandbox.Tree().MakeFolder("config/Orvantis");
    ReadOnlyFolder readOnly(sandbox.ConfigFolder() + "/Orvantis");
    if (!readOnly.Available())
        GTEST_SKIP() << "no read-only folder can be had here";
    const std::string notSaved =
        "Unable to save the settings to " + sandbox.SettingsFile() + ".\n" + SystemErrorText(readOnly.Error());
    for (const char* name : {"a.txt", "b.txt"}) {
        AddRecord(tree.Write(std::string("data/") + name, "a"), 1, true);
        ui.folderAnswers.push_back(tree.MakeFolder(std::string("to-") + name));
        doc.OnDeleteMove();
    }
    // The first move tells why its folder is not kept; the second fails for the same reason, told already.
    ASSERT_EQ(ui.Boxes().size(), 3u);
    EXPECT_EQ(ui.Boxes()[0], notSaved);
    EXPECT_NE(ui.Boxes()[2], notSaved);
}

TEST_F(DocumentFileCommandsTest, AMoveCancelledChangesNothing)
{
    const std::string file = tree.Write("a.txt", "a");
    AddRecord(file, 1, true);
    doc.OnDeleteMove();
    EXPECT_EQ(GetAppSettings().ReadProfileString("LastMoveDir", "unset"), "unset");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_TRUE(ui.Boxes().empty());
    EXPECT_TRUE(ui.enableCalls.empty());
}

TEST_F(DocumentFileCommandsTest, AMoveNeverReplacesAnExistingTarget)
{
    const std::string file = tree.Write("data/a.txt", "mine");
    AddRecord(file, 1, true);
    const std::string destination = tree.MakeFolder("backup");
    const std::string target = destination + file.substr(1);
    tree.Write(target.substr(tree.Folder().size()), "already there");
    ui.folderAnswers.push_back(destination);
    doc.OnDeleteMove();

    EXPECT_EQ(ReadFileText(file), "mine");
    EXPECT_EQ(ReadFileText(target), "already there");
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_EQ(ui.Boxes(),
              (std::vector<std::string>{"Files to be moved: 1\nFiles successfully moved: 0\nFiles not "
                                        "moved: 1\n" +
                                        Stayed(file, EEXIST)}));
}

TEST_F(DocumentFileCommandsTest, AMoveCrossesFileSystems)
{
    OtherFileSystem other(tree.Root());
    if (!other.Available())
        GTEST_SKIP() << "no second file system here";
    const std::string file = tree.Write("data/a.txt", "travels");
    AddRecord(file, 1, true);
    ui.folderAnswers.push_back(other.Root().string());
    doc.OnDeleteMove();

    EXPECT_EQ(ReadFileText(other.Root().string() + "/" + file.substr(1)), "travels");
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(doc.m_engine.m_results.empty());
    EXPECT_EQ(ui.Boxes(),
              (std::vector<std::string>{"Files to be moved: 1\nFiles successfully moved: 1\nFiles not moved: 0"}));
}

// Delete permanently, recycle and move, each answering the questions it asks.
struct ClFileCommand {
    const char* name;
    void (*run)(ClKelvaronDoc& doc, ScriptedUserInterface& ui, const std::string& destination);
    const char* counts;
};

const ClFileCommand kFileCommands[] = {
    {"delete",
     [](ClKelvaronDoc& doc, ScriptedUserInterface& ui, const std::string&) {
         ui.QueueAnswer(IDYES);
         doc.OnDeletePermanently();
     },
     "Files to be deleted: 1\nFiles successfully deleted: 0\nFiles not deleted: 1"},
    {"recycle",
     [](ClKelvaronDoc& doc, ScriptedUserInterface& ui, const std::string&) {
         ui.QueueAnswer(IDYES);
         doc.OnDeleteRecycle();
     },
     "Files to be deleted: 1\nFiles successfully deleted: 0\nFiles not deleted: 1"},
    {"move",
     [](ClKelvaronDoc& doc, ScriptedUserInterface& ui, const std::string& destination) {
         ui.folderAnswers.push_back(destination);
         doc.OnDeleteMove();
     },
     "Files to be moved: 1\nFiles successfully moved: 0\nFiles not moved: 1"},
};

TEST_F(DocumentFileCommandsTest, AFolderSwappedForALinkAfterTheScanIsNeverFollowed)
{
    // scan/b/photo.jpg is checked, scan/a/photo.jpg kept; then scan/b becomes a
    // link to scan/a. The checked copy is either a copy made with "cp -p" (same
    // bytes and time) or another name of the very file the link now leads to.
    for (const bool sameFile : {false, true}) {
        for (const ClFileCommand& command : kFileCommands) {
            SCOPED_TRACE(std::string(command.name) + (sameFile ? ", same file" : ", copy"));
            TempTree scan;
            const std::string kept = scan.Write("a/photo.jpg", "the only photo");
            const std::string checked = scan.PathOf("b/photo.jpg");
            fs::create_directories(scan.PathOf("b"));
            if (sameFile)
                fs::create_hard_link(kept, checked);
            else
                fs::copy_file(kept, checked);
            fs::last_write_time(checked, fs::last_write_time(kept));
            doc.m_engine.m_results.clear();
            AddRecord(kept, 1, false);
            AddRecord(checked, 1, true);
            fs::remove_all(scan.PathOf("b"));
            fs::create_directory_symlink(scan.PathOf("a"), scan.PathOf("b"));

            command.run(doc, ui, tree.MakeFolder("moved"));

            EXPECT_EQ(ReadFileText(kept), "the only photo");
            // Told with the reason: the link, or (for another name of the same
            // file) the kept copy, whose link count changed.
            EXPECT_EQ(ui.Boxes().back().rfind(std::string(command.counts) + "\n\n" + checked + "\n    ", 0), 0u);
            EXPECT_EQ(doc.m_engine.m_results.size(), 2u);
            EXPECT_FALSE(fs::exists(tree.PathOf("data-home/Trash/files/photo.jpg")));
            EXPECT_FALSE(fs::exists(tree.PathOf("moved") + kept));
        }
    }
}

TEST_F(DocumentFileCommandsTest, TheLastKeptCopyOfAGroupIsNeverDeleted)
{
    // Group 1: its one kept file vanished, or was rewritten, after the scan: its
    // checked file is now the last copy and stays. Group 2: one of two kept
    // files is gone, the other holds the content. Group 3: all checked, as the
    // user chose.
    struct {
        const char* name;
        void (*change)(const std::string& kept);
    } const changes[] = {
        {"kept copy removed", [](const std::string& kept) { fs::remove(kept); }},
        {"kept copy rewritten", [](const std::string& kept) { std::ofstream(kept, std::ios::app) << " edited"; }},
    };
    for (const bool permanently : {true, false}) {
        for (const auto& change : changes) {
            SCOPED_TRACE(std::string(change.name) + (permanently ? ", delete" : ", recycle"));
            TempTree scan;
            doc.m_engine.m_results.clear();
            const std::string kept = scan.Write("kept.txt", "one");
            AddRecord(kept, 1, false);
            const std::string last = scan.Write("last.txt", "one");
            AddRecord(last, 1, true);
            AddRecord(scan.Write("gone.txt", "two"), 2, false);
            AddRecord(scan.Write("holds.txt", "two"), 2, false);
            const std::string extra = scan.Write("extra.txt", "two");
            AddRecord(extra, 2, true);
            const std::string chosen = scan.Write("chosen.txt", "three");
            AddRecord(chosen, 3, true);
            change.change(kept);
            fs::remove(scan.PathOf("gone.txt"));
            ui.QueueAnswer(IDYES);

            permanently ? doc.OnDeletePermanently() : doc.OnDeleteRecycle();

            EXPECT_EQ(ReadFileText(last), "one");
            EXPECT_FALSE(fs::exists(extra));
            EXPECT_FALSE(fs::exists(chosen));
            EXPECT_EQ(ui.Boxes().back(),
                      "Files to be deleted: 3\nFiles successfully deleted: 2\nFiles not deleted: 1\n" +
                          Stayed(last, kOtherCopiesGone));
            ASSERT_EQ(doc.m_engine.m_results.size(), 4u);
            EXPECT_EQ(doc.m_engine.m_results[1]->GetPath(), last);
            EXPECT_TRUE(doc.m_engine.m_results[1]->m_checked);
        }
    }
}

TEST_F(DocumentFileCommandsTest, ExportWritesEveryListedPathOnePerLine)
{
    AddRecord(tree.Write("one.txt", "1"), 1, true);
    AddRecord(tree.Write("two words.txt", "1"), 1, false);
    AddRecord(tree.Write("sub/three.txt", "3"), 2, false);
    GetAppSettings().SetExportDir("/start/here/");
    const std::string exported = tree.PathOf("out/list.txt");
    fs::create_directories(tree.PathOf("out"));
    ui.saveAnswers.push_back(exported);
    doc.OnExportList();

    ASSERT_EQ(ui.saveRequests.size(), 1u);
    const ClFileDialogRequest& request = ui.saveRequests[0];
    EXPECT_EQ(request.title, "Export Duplicate File List");
    EXPECT_EQ(request.defaultExtension, "txt");
    EXPECT_EQ(request.filter, "Text Files (*.txt)|*.txt||");
    EXPECT_EQ(request.fileName, "");
    EXPECT_EQ(request.initialFolder, "/start/here/");
    EXPECT_TRUE(request.overwritePrompt);
    EXPECT_EQ(ReadFileText(exported),
              tree.PathOf("one.txt") + "\r\n" + tree.PathOf("two words.txt") + "\r\n" + tree.PathOf("sub/three.txt") +
                  "\r\n");
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{"Successfully exported the duplicate files list"}));
    // The busy cursor covered the writing, and is gone when the box comes.
    EXPECT_EQ(ui.waitCursorUses, 1);
    EXPECT_FALSE(ui.BoxStates()[0].waitCursor);
    EXPECT_EQ(GetAppSettings().GetExportDir(), tree.PathOf("out") + "/");
}

TEST_F(DocumentFileCommandsTest, ExportOfAnEmptyListWritesAnEmptyFile)
{
    const std::string exported = tree.Write("list.txt", "old content");
    ui.saveAnswers.push_back(exported);
    doc.OnExportList();
    EXPECT_EQ(ReadFileText(exported), "");
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{"Successfully exported the duplicate files list"}));
}

TEST_F(DocumentFileCommandsTest, ExportCancelledOrUnwritable)
{
    GetAppSettings().SetExportDir("/start/");
    doc.OnExportList();
    EXPECT_EQ(GetAppSettings().GetExportDir(), "/start/");

    // A file that cannot be created is told with the system's reason, and none
    // is left; the location still follows.
    AddRecord(tree.Write("one.txt", "1"), 1, true);
    const std::string underAFile = tree.Write("plain", "a file, not a folder") + "/list.txt";
    const std::string readOnlyFolder = tree.MakeFolder("read-only");
    fs::permissions(readOnlyFolder, fs::perms::owner_read | fs::perms::owner_exec);
    const bool permissionsHold = ::access(readOnlyFolder.c_str(), W_OK) != 0;
    struct Case {
        std::string path;
        int error;
    };
    std::vector<Case> cases = {{tree.PathOf("missing/folder/list.txt"), ENOENT}, {underAFile, ENOTDIR}};
    // Root writes into a read-only folder all the same.
    if (permissionsHold)
        cases.push_back({readOnlyFolder + "/list.txt", EACCES});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ui.saveAnswers.push_back(c.path);
        const std::size_t boxes = ui.Boxes().size();
        doc.OnExportList();
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back(),
                  "Unable to export the duplicate files list to " + c.path + ".\n" + SystemErrorText(c.error));
        EXPECT_FALSE(fs::exists(c.path));
        EXPECT_EQ(GetAppSettings().GetExportDir(), GetFileFolderPrefix(c.path));
    }
    EXPECT_TRUE(fs::is_empty(readOnlyFolder));
    fs::permissions(readOnlyFolder, fs::perms::owner_all);
    EXPECT_EQ(ui.waitCursorDepth, 0);
}

TEST_F(DocumentFileCommandsTest, ExportOntoWhatIsNotAFileIsToldWhatItIsAndReplacesNothing)
{
    AddRecord(tree.Write("one.txt", "1"), 1, true);
    const NotFileNames names(tree, "out/", ".txt");
    ASSERT_TRUE(names.Unchanged());
    for (const std::string& path : {names.pipe, names.link, names.folder}) {
        SCOPED_TRACE(path);
        ui.saveAnswers.push_back(path);
        const std::size_t boxes = ui.Boxes().size();
        doc.OnExportList();
        ASSERT_EQ(ui.Boxes().size(), boxes + 1);
        EXPECT_EQ(ui.Boxes().back(),
                  "Unable to export the duplicate files list to " + path +
                      ".\nIt is not a file but a folder, a named pipe or a device; choose another name.");
    }
    EXPECT_TRUE(names.Unchanged());
    EXPECT_TRUE(fs::is_empty(names.folder));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(tree.PathOf("out")))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"folder.txt", "link-to-pipe.txt", "pipe.txt"})) << "nothing is left";
}

TEST_F(DocumentFileCommandsTest, AScanThenAutoSelectThenRecycleLeavesOneCopyOfEachContent)
{
    tree.WriteSized("scan/a/one.bin", 5000, 1);
    tree.WriteSized("scan/b/one copy.bin", 5000, 1);
    tree.WriteSized("scan/c/one again.bin", 5000, 1);
    tree.WriteSized("scan/a/two.bin", 7000, 2);
    tree.WriteSized("scan/b/two.bin", 7000, 2);
    tree.WriteSized("scan/a/unique.bin", 5000, 3);
    doc.m_includeFolders = {tree.Folder() + "scan/"};
    doc.OnScanStart();
    ASSERT_TRUE(ui.target.WaitFor(WM_SCAN_FINISHED));
    ASSERT_EQ(doc.m_engine.m_results.size(), 5u);

    ui.autoSelect = [](ClAutoSelectionRules&) { return IDOK; };
    doc.OnSelectAuto();
    ui.QueueAnswer(IDYES);
    doc.OnDeleteRecycle();

    ASSERT_EQ(doc.m_engine.m_results.size(), 2u);
    EXPECT_NE(doc.m_engine.m_results[0]->m_group, doc.m_engine.m_results[1]->m_group);
    for (const auto& record : doc.m_engine.m_results) {
        EXPECT_FALSE(record->m_checked);
        EXPECT_TRUE(fs::exists(record->GetPath()));
    }
    EXPECT_TRUE(fs::exists(tree.PathOf("scan/a/unique.bin")));
    EXPECT_EQ(ui.Boxes().back(), "Files to be deleted: 3\nFiles successfully deleted: 3\nFiles not deleted: 0");
    std::size_t trashed = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(tree.PathOf("data-home/Trash/files")))
        ++trashed;
    EXPECT_EQ(trashed, 3u);
}

TEST_F(DocumentFileCommandsTest, AFileRewrittenInPlaceWithItsTimesPutBackIsNoLongerTrusted)
{
    // Two groups of two equal files; in each the user keeps a.mp3 and checks
    // b.mp3. Then a tag editor rewrites one file of each in place, same size,
    // and puts its times back: in "one" the kept copy, in "two" the checked one.
    const std::string keptRewritten = tree.Write("scan/one/a.mp3", "first song");
    const std::string lastCopy = tree.Write("scan/one/b.mp3", "first song");
    const std::string keptTwo = tree.Write("scan/two/a.mp3", "the second song");
    const std::string checkedRewritten = tree.Write("scan/two/b.mp3", "the second song");
    Scan(tree.PathOf("scan"));
    ASSERT_EQ(doc.m_engine.m_results.size(), 4u);
    CheckByName("b.mp3");
    RewriteInPlaceKeepingTimes(keptRewritten);
    RewriteInPlaceKeepingTimes(checkedRewritten);

    ui.QueueAnswer(IDYES);
    doc.OnDeletePermanently();

    // The only copy of "first song" stays; so does a file that is no longer a duplicate.
    EXPECT_EQ(ReadFileText(lastCopy), "first song");
    EXPECT_EQ(ReadFileText(keptTwo), "the second song");
    EXPECT_EQ(ReadFileText(checkedRewritten), std::string(15, '#'));
    EXPECT_EQ(doc.m_engine.m_results.size(), 4u);
    const std::string box = ui.Boxes().back();
    EXPECT_EQ(box.rfind("Files to be deleted: 2\nFiles successfully deleted: 0\nFiles not deleted: 2\n\n", 0), 0u);
    EXPECT_NE(box.find(Stayed(lastCopy, kOtherCopiesGone)), std::string::npos) << box;
    EXPECT_NE(box.find(Stayed(checkedRewritten, ESTALE)), std::string::npos) << box;
}

TEST_F(DocumentFileCommandsTest, AScanThroughALinkedFolderCanCleanUpButNotThroughALinkMadeLater)
{
    // In the scanned folder: direct/a.mp3 kept and direct/b.mp3 checked, equal;
    // direct/c.mp3 kept and sub/d.mp3 checked, equal. After the scan "sub" is
    // swapped for a link to a copy of itself.
    const struct {
        const char* name;
        const char* link;
        const char* linkTarget;
        const char* include;
    } ways[] = {
        {"the include folder is a link", "music-link", "disk/music", "music-link"},
        {"the include folder lies under a link", "home", "disk", "home/music"},
    };
    for (const auto& way : ways) {
        for (const ClFileCommand& command : kFileCommands) {
            SCOPED_TRACE(std::string(way.name) + ", " + command.name);
            TempTree scan;
            const ScopedEnvironment dataHome("XDG_DATA_HOME", scan.PathOf("data-home"));
            scan.Write("disk/music/direct/a.mp3", "song one");
            scan.Write("disk/music/direct/b.mp3", "song one");
            scan.Write("disk/music/direct/c.mp3", "song number two");
            scan.Write("disk/music/sub/d.mp3", "song number two");
            fs::create_directory_symlink(scan.PathOf(way.linkTarget), scan.PathOf(way.link));
            const std::string include = scan.PathOf(way.include);
            Scan(include);
            ASSERT_EQ(doc.m_engine.m_results.size(), 4u);
            CheckByName("b.mp3");
            CheckByName("d.mp3");
            fs::rename(scan.PathOf("disk/music/sub"), scan.PathOf("disk/music/sub-real"));
            fs::create_directory_symlink(scan.PathOf("disk/music/sub-real"), scan.PathOf("disk/music/sub"));
            const std::string destination = scan.MakeFolder("moved");

            command.run(doc, ui, destination);

            EXPECT_FALSE(fs::exists(scan.PathOf("disk/music/direct/b.mp3")));
            EXPECT_EQ(ReadFileText(scan.PathOf("disk/music/sub-real/d.mp3")), "song number two");
            const std::string name = command.name;
            if (name == "recycle") {
                EXPECT_EQ(ReadFileText(scan.PathOf("data-home/Trash/files/b.mp3")), "song one");
            } else if (name == "move") {
                EXPECT_EQ(ReadFileText(destination + include + "/direct/b.mp3"), "song one");
            }
            const std::string counts = name == "move" ? FormatMoveCounts(2, 1, 1) : FormatDeleteCounts(2, 1, 1);
            const std::string stayed = include + "/sub/d.mp3";
            EXPECT_EQ(ui.Boxes().back(), counts + "\n" + StayedInLoop(stayed, ui.Boxes().back()));
            // The list keeps the paths as the user sees them.
            ASSERT_EQ(doc.m_engine.m_results.size(), 3u);
            for (const auto& record : doc.m_engine.m_results)
                EXPECT_EQ(record->GetPath().rfind(include + "/", 0), 0u) << record->GetPath();
        }
    }
}

TEST_F(DocumentFileCommandsTest, FilesAlreadyGoneBeforeTheOperationAreNamedUnderTheCounts)
{
    // Twelve checked files whose folder was renamed after the scan: each counts
    // as done, and the box says they were gone already instead of letting the
    // count suggest they were deleted, trashed or moved now.
    for (const ClFileCommand& command : kFileCommands) {
        SCOPED_TRACE(command.name);
        TempTree scan;
        const ScopedEnvironment dataHome("XDG_DATA_HOME", scan.PathOf("data-home"));
        doc.m_engine.m_results.clear();
        std::vector<std::string> paths;
        for (int i = 0; i < 12; ++i) {
            paths.push_back(scan.Write(FormatText("album/%02d.mp3", i), "song"));
            AddRecord(paths.back(), 1, true);
        }
        fs::rename(scan.PathOf("album"), scan.PathOf("album renamed"));
        const std::string destination = scan.MakeFolder("moved");

        command.run(doc, ui, destination);

        const std::string name = command.name;
        std::string expected = (name == "move" ? FormatMoveCounts(12, 12, 0) : FormatDeleteCounts(12, 12, 0)) + "\n";
        for (int i = 0; i < 10; ++i)
            expected += "\n" + paths[i] + "\n    already gone before the operation";
        expected += "\n... and 2 more";
        EXPECT_EQ(ui.Boxes().back(), expected);
        EXPECT_TRUE(doc.m_engine.m_results.empty());
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(ReadFileText(scan.PathOf(FormatText("album renamed/%02d.mp3", i))), "song");
        EXPECT_FALSE(fs::exists(scan.PathOf("data-home/Trash/files")));
        // The move made the mirror folders, but moved nothing into them.
        for (const auto& entry : fs::recursive_directory_iterator(destination))
            EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

TEST_F(DocumentFileCommandsTest, EveryNameOfAFileGoesAndItsCopyStays)
{
    // a.txt and sub/b.txt are one file (hard links), c.txt a copy of it. The
    // user checks both names and keeps the copy: removing the first name
    // changes the file's status for the second, which must go all the same.
    for (const ClFileCommand& command : kFileCommands) {
        SCOPED_TRACE(command.name);
        TempTree scan;
        const ScopedEnvironment dataHome("XDG_DATA_HOME", scan.PathOf("data-home"));
        const std::string a = scan.Write("files/a.txt", "one content");
        const std::string b = scan.PathOf("files/sub/b.txt");
        fs::create_directories(scan.PathOf("files/sub"));
        fs::create_hard_link(a, b);
        const std::string c = scan.Write("files/c.txt", "one content");
        Scan(scan.PathOf("files"));
        ASSERT_EQ(doc.m_engine.m_results.size(), 3u);
        CheckByName("a.txt");
        CheckByName("b.txt");
        const std::size_t boxes = ui.Boxes().size();
        const std::string destination = scan.MakeFolder("moved");

        command.run(doc, ui, destination);

        EXPECT_FALSE(fs::exists(a));
        EXPECT_FALSE(fs::exists(b));
        EXPECT_EQ(ReadFileText(c), "one content");
        const std::string name = command.name;
        // The copy is kept: no group loses every copy.
        if (name == "delete") {
            EXPECT_EQ(ui.Boxes()[boxes], kDeleteWarning);
        }
        EXPECT_EQ(ui.Boxes().back(), name == "move" ? FormatMoveCounts(2, 2, 0) : FormatDeleteCounts(2, 2, 0));
        if (name == "recycle") {
            EXPECT_EQ(ReadFileText(scan.PathOf("data-home/Trash/files/a.txt")), "one content");
            EXPECT_EQ(ReadFileText(scan.PathOf("data-home/Trash/files/b.txt")), "one content");
        } else if (name == "move") {
            EXPECT_EQ(ReadFileText(destination + a), "one content");
            EXPECT_EQ(ReadFileText(destination + b), "one content");
        }
        EXPECT_EQ(ResultPaths(), std::vector<std::string>{c});
    }
}

TEST_F(DocumentFileCommandsTest, AutoSelectKeepsEveryNameOfTheFileItKeeps)
{
    // a.txt and b.txt are one file, c.txt a copy; the default rules keep the
    // newest file. The recycle that follows leaves exactly one file.
    for (const bool namesNewer : {true, false}) {
        SCOPED_TRACE(namesNewer ? "the two names are newer" : "the copy is newer");
        TempTree scan;
        const std::string a = scan.Write("files/a.txt", "one content");
        const std::string b = scan.PathOf("files/b.txt");
        fs::create_hard_link(a, b);
        const std::string c = scan.Write("files/c.txt", "one content");
        const auto base = fs::last_write_time(c);
        fs::last_write_time(a, base + std::chrono::hours(namesNewer ? 1 : 0));
        fs::last_write_time(c, base + std::chrono::hours(namesNewer ? 0 : 1));
        Scan(scan.PathOf("files"));
        ASSERT_EQ(doc.m_engine.m_results.size(), 3u);

        ui.autoSelect = [](ClAutoSelectionRules&) { return IDOK; };
        doc.OnSelectAuto();
        for (const auto& record : doc.m_engine.m_results)
            EXPECT_EQ(record->m_checked, (record->GetPath() == c) == namesNewer) << record->GetPath();
        ui.QueueAnswer(IDYES);
        doc.OnDeleteRecycle();

        EXPECT_EQ(ui.Boxes().back(), namesNewer ? FormatDeleteCounts(1, 1, 0) : FormatDeleteCounts(2, 2, 0));
        const std::vector<std::string> left = SortedResultPaths();
        EXPECT_EQ(left, namesNewer ? (std::vector<std::string>{a, b}) : (std::vector<std::string>{c}));
        for (const std::string& path : left)
            EXPECT_EQ(ReadFileText(path), "one content");
    }
}

// Tests that show a file or a folder at a second place with a bind mount.
// The mounts are undone in the teardown, before the temporary tree goes.
class DocumentMountTest : public DocumentFileCommandsTest {
protected:
    void TearDown() override { m_mounts.clear(); }

    // Shows `source` at `target`; false where mounting is refused.
    bool Mount(const std::string& source, const std::string& target, bool readOnly = false)
    {
        m_mounts.push_back(std::make_unique<BindMount>(source, target, readOnly));
        return m_mounts.back()->Mounted();
    }

private:
    std::vector<std::unique_ptr<BindMount>> m_mounts;
};

TEST_F(DocumentMountTest, AFileMountedOntoAnotherNameIsOneFileAndItsCopyStays)
{
    // alone/b.bin shows alone/a.bin: one file, no duplicate.
    const std::string aloneA = tree.Write("alone/a.bin", "the content");
    const std::string aloneB = tree.Write("alone/b.bin", "a placeholder of another size");
    if (!Mount(aloneA, aloneB))
        GTEST_SKIP() << "cannot bind-mount here";
    Scan(tree.PathOf("alone"));
    EXPECT_TRUE(doc.m_engine.m_results.empty());
    EXPECT_EQ(doc.m_engine.m_statistics.m_duplicateCount, 0);
    EXPECT_EQ(doc.m_engine.m_statistics.m_wastedBytes, 0u);

    // With a real copy: both names checked, the copy kept. The mounted name
    // cannot be removed and says why; the copy keeps the content.
    for (const bool permanently : {true, false}) {
        SCOPED_TRACE(permanently ? "delete" : "recycle");
        const std::string folder = permanently ? "delete/" : "recycle/";
        const std::string a = tree.Write(folder + "a.bin", "the content");
        const std::string b = tree.Write(folder + "b.bin", "a placeholder of another size");
        const std::string c = tree.Write(folder + "c.bin", "the content");
        ASSERT_TRUE(Mount(a, b));
        Scan(tree.PathOf(folder));
        ASSERT_EQ(doc.m_engine.m_results.size(), 3u);
        EXPECT_EQ(doc.m_engine.m_statistics.m_resultCount, 2);
        EXPECT_EQ(doc.m_engine.m_statistics.m_duplicateCount, 1);
        CheckByName("a.bin");
        CheckByName("b.bin");
        ui.QueueAnswer(IDYES);

        permanently ? doc.OnDeletePermanently() : doc.OnDeleteRecycle();

        EXPECT_EQ(ReadFileText(c), "the content");
        EXPECT_FALSE(fs::exists(a));
        // A mount point can be neither removed nor renamed.
        EXPECT_EQ(ui.Boxes().back(),
                  FormatDeleteCounts(2, 1, 1) + "\n" + Stayed(b, permanently ? EBUSY : kNotIntoTrash + EBUSY));
        EXPECT_EQ(SortedResultPaths(), (std::vector<std::string>{b, c}));
    }
}

TEST_F(DocumentMountTest, ACopyCheckedWithOneNameOfAFileNeverTakesTheLastContent)
{
    // a.bin and b.bin are one file (hard links, or b.bin mounted onto a.bin),
    // c.bin a copy. The user checks the copy and one of the names: the copy
    // goes (the other name keeps the content), the checked name stays.
    for (const bool mounted : {false, true}) {
        for (const char* checkedName : {"a.bin", "b.bin"}) {
            for (const bool permanently : {true, false}) {
                const std::string trace = std::string(mounted ? "mounted, " : "hard link, ") + checkedName +
                    (permanently ? ", delete" : ", recycle");
                SCOPED_TRACE(trace);
                const std::string folder = trace + "/";
                const std::string a = tree.Write(folder + "a.bin", "the content");
                const std::string b = tree.PathOf(folder + "b.bin");
                const std::string c = tree.Write(folder + "c.bin", "the content");
                if (!mounted)
                    fs::create_hard_link(a, b);
                else if (tree.Write(folder + "b.bin", "placeholder"); !Mount(a, b))
                    GTEST_SKIP() << "cannot bind-mount here";
                Scan(tree.PathOf(folder));
                ASSERT_EQ(doc.m_engine.m_results.size(), 3u);
                CheckByName("c.bin");
                CheckByName(checkedName);
                const std::size_t boxes = ui.Boxes().size();
                ui.QueueAnswer(IDYES);

                permanently ? doc.OnDeletePermanently() : doc.OnDeleteRecycle();

                if (permanently) {
                    EXPECT_EQ(ui.Boxes()[boxes], kDeleteWarning);
                }
                const std::string stayed = tree.PathOf(folder + checkedName);
                EXPECT_EQ(ui.Boxes().back(), FormatDeleteCounts(2, 1, 1) + "\n" + Stayed(stayed, kOnlyOtherNamesKept));
                EXPECT_EQ(ReasonFileStayed(kOnlyOtherNamesKept),
                          "kept: the only copies left unchecked are other names of this same file");
                EXPECT_FALSE(fs::exists(c));
                EXPECT_EQ(ReadFileText(a), "the content");
                EXPECT_EQ(ReadFileText(b), "the content");
                EXPECT_EQ(SortedResultPaths(), (std::vector<std::string>{a, b}));
            }
        }
    }
}

TEST_F(DocumentMountTest, AMoveOntoAReadOnlyFolderTellsTheRealReason)
{
    const std::string destination = tree.MakeFolder("backup");
    if (!Mount(destination, destination, true))
        GTEST_SKIP() << "cannot bind-mount here";
    const std::string first = tree.Write("data/one.txt", "1");
    const std::string second = tree.Write("data/sub/two.txt", "2");
    AddRecord(first, 1, true);
    AddRecord(second, 2, true);
    ui.folderAnswers.push_back(destination);

    doc.OnDeleteMove();

    // Every source is still there: none is "No such file or directory".
    const std::string box = ui.Boxes().back();
    EXPECT_EQ(box, FormatMoveCounts(2, 0, 2) + "\n" + Stayed(first, EROFS) + Stayed(second, EROFS));
    EXPECT_NE(box.find("\n    Read-only file system"), std::string::npos) << box;
    EXPECT_EQ(ReadFileText(first), "1");
    EXPECT_EQ(ReadFileText(second), "2");
    EXPECT_EQ(ResultPaths(), (std::vector<std::string>{first, second}));
}

} // namespace
