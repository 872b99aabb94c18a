/*
 * These tests drive ClDesktopServices with opener scripts written into a temporary tree, and check
 * how openers are started, counted and reported. ModalDriver answers each message box and records
 * its text. A QSignalSpy on OpenerFinished counts the openers that have ended. Gated openers from
 * WriteGatedOpener wait for a gate file and log each path they get into bin/opened and their live
 * counts into bin/at-once, which Lines reads back. waitFor polls a condition while recording the
 * peak of LiveOpeners, so the limit of live openers can be checked.
 */
#include "ui/desktop/DesktopServices.h"

#include "platform/Process.h"
#include "support/ChildProcess.h"
#include "support/HiddenSystemCall.h"
#include "support/TempTree.h"
#include "ui/support/BusyAtOpenerStart.h"
#include "ui/support/GatedOpener.h"
#include "ui/support/ModalDriver.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The services over a shown window, as the main form holds them.
struct DesktopServices : ::testing::Test {
    // The owner is shown before any test body runs, so message boxes have a visible parent.
    DesktopServices() { owner.show(); }

    // Waits until `condition` holds, noting the most openers alive at any look.
    bool waitFor(const std::function<bool()>& condition, int milliseconds)
    {
        return QTest::qWaitFor(
            [&] {
                // LiveOpeners is sampled only at each poll, so mostAlive is the highest count seen
                // at a look, not between looks.
                mostAlive = std::max(mostAlive, desktop.LiveOpeners());
                return condition();
            },
            milliseconds);
    }

    TempTree tree;
    QWidget owner;
    // Declared after owner, so it is built with a live owner pointer and destroyed before the
    // owner.
    ClDesktopServices desktop{&owner};
    int mostAlive = 0;
};

TEST_F(DesktopServices, AFileWithoutAHandlerIsToldAsSuch)
{
    const std::string path = tree.Write("odd.unknown-kind", "x");
    // An opener that exits with 3 is reported as a file without a handler; chmod makes the script
    // executable.
    const std::string opener = tree.Write("bin/no-handler", "#!/bin/sh\nexit 3\n");
    ::chmod(opener.c_str(), 0755);
    desktop.SetOpener(opener);
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
    desktop.OpenFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, QString::fromStdString("There is no program to open this file:\n\n" + path));

    // The missing opener cannot be started at all, so the box is already recorded when OpenFile
    // returns, with no waiting. Its text names the ENOENT error and the file.
    const std::string missing = tree.PathOf("bin/missing-opener");
    desktop.SetOpener(missing);
    driver.Answer(QMessageBox::Ok);
    desktop.OpenFile(path);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_EQ(driver.Boxes()[1].text.toStdString(),
              missing + " could not be started (" + SystemErrorText(ENOENT) + ") for this file:\n\n" + path);
}

// Starting an opener waits until the system has it running: the pointer shows
// busy for that, and is normal again once the call returns, so a failure is
// told under the normal pointer.
TEST_F(DesktopServices, ThePointerShowsBusyWhileOpenersStart)
{
    const std::string opener = tree.Write("bin/opener", "#!/bin/sh\nexit 0\n");
    ::chmod(opener.c_str(), 0755);
    desktop.SetOpener(opener);
    // With an empty file-manager service, ShowInFolders also goes through the opener, giving three
    // starts: two files and one folder.
    desktop.SetFileManagerService(QString());
    const BusyAtOpenerStart busy;
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);

    desktop.OpenFiles({tree.Write("a.txt", "a"), tree.Write("b.txt", "b")});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    desktop.ShowInFolders({{tree.PathOf("a.txt"), tree.Folder()}});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 3; }, 20000));
    // BusyAtOpenerStart records one entry per start, true when the busy pointer was shown at that
    // moment.
    EXPECT_EQ(busy.Starts(), (std::vector<bool>{true, true, true}));
}

// Where the system gives no descriptor that tells a program's end, the opener
// is still watched: it counts as alive, and its failure is told.
TEST_F(DesktopServices, WithoutExitDescriptorsAFileWithoutAHandlerIsStillTold)
{
    const std::string path = tree.Write("odd.unknown-kind", "x");
    const std::string opener = tree.Write("bin/no-handler", "#!/bin/sh\nexit 3\n");
    ::chmod(opener.c_str(), 0755);
    // The body runs in a child process with pidfd_open hidden and returns failure bits. For
    // example, 6 means the opener was counted as alive but its end was never heard and no box was
    // told.
    const int wrong = RunInChild(HidePidfdOpen, [&] {
        desktop.SetOpener(opener);
        ModalDriver driver;
        driver.Answer(QMessageBox::Ok);
        QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
        desktop.OpenFile(path);
        const bool counted = desktop.LiveOpeners() == 1;
        const bool ended = QTest::qWaitFor([&] { return finished.count() == 1; }, 20000);
        const bool told = driver.Boxes().size() == 1 &&
            driver.Boxes()[0].text == QString::fromStdString("There is no program to open this file:\n\n" + path);
        return (counted ? 0 : 1) | (ended ? 0 : 2) | (told ? 0 : 4);
    });
    if (wrong == kNoChild)
        GTEST_SKIP() << "cannot hide pidfd_open here";
    EXPECT_EQ(wrong, 0)
        << "1: the opener did not count as alive, 2: its end was not heard, 4: the failure was not told";
}

TEST_F(DesktopServices, AnOpenerStillRunningHandsItsPlaceToTheNextFile)
{
    // More files than places, as many as may be alive at once.
    std::vector<std::string> paths;
    // Exactly as many files as openers may be alive at once are queued. With hand-over time 0,
    // every one must start while the earlier openers still wait at the gate.
    for (int i = 0; i < ClDesktopServices::kLiveOpenersAtMost; ++i)
        paths.push_back(tree.Write("known" + std::to_string(i) + ".dat", "x"));
    desktop.SetOpener(WriteGatedOpener(tree));
    desktop.SetHandOverTime(0);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
    desktop.OpenFiles(paths);
    const std::string opened = tree.PathOf("bin/opened");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Lines(opened).size() == paths.size(); }, 20000))
        << "every file starts while the first openers still wait";
    EXPECT_EQ(finished.count(), 0);
    tree.Write("bin/gate", "");
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == int(paths.size()); }, 20000));
}

TEST_F(DesktopServices, SlowFailingOpenersStayFewAndAreToldInOneMessageAtTheEnd)
{
    // Two files fail early, the others only once the gate opens, and for
    // another reason; every place is handed over at once, so only the limit of
    // live openers holds the later files back.
    constexpr int kLive = ClDesktopServices::kLiveOpenersAtMost;
    std::vector<std::string> paths;
    for (int i = 0; i < 2; ++i)
        paths.push_back(tree.Write("early-broken" + std::to_string(i) + ".dat", "x"));
    for (int i = 0; i < 18; ++i)
        paths.push_back(tree.Write("unknown" + std::to_string(i) + ".dat", "x"));
    desktop.SetOpener(WriteGatedOpener(tree));
    desktop.SetHandOverTime(0);
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
    const std::string opened = tree.PathOf("bin/opened");

    desktop.OpenFiles(paths);
    ASSERT_TRUE(waitFor([&] { return desktop.OpenersAtWork() == 0 && Lines(opened).size() == kLive; }, 20000));
    EXPECT_EQ(desktop.QueuedFiles(), paths.size() - kLive);

    // Opening the early gate lets the two early files fail, which frees two places, so two more
    // files start; still no box appears while the request is open.
    tree.Write("bin/early-gate", "");
    ASSERT_TRUE(waitFor([&] { return finished.count() == 2 && Lines(opened).size() == kLive + 2; }, 20000))
        << "the openers that ended make room for the next files";
    EXPECT_TRUE(driver.Boxes().empty()) << "no message while files of the request are still being opened";

    tree.Write("bin/gate", "");
    ASSERT_TRUE(waitFor([&] { return finished.count() == int(paths.size()); }, 60000));
    EXPECT_LE(mostAlive, kLive);
    // Every count the gated openers logged must stay within the limit, as must the polled peak.
    const std::vector<std::string> atOnce = Lines(tree.PathOf("bin/at-once"));
    for (const std::string& count : atOnce)
        EXPECT_LE(std::stoi(count), kLive);
    std::vector<std::string> tried = Lines(opened);
    std::ranges::sort(tried);
    std::vector<std::string> expected = paths;
    std::ranges::sort(expected);
    EXPECT_EQ(tried, expected) << "every file is tried once";
    ASSERT_EQ(driver.Boxes().size(), 1u);
    const QString text = driver.Boxes()[0].text;
    // The reasons in the order they first came, each with its files as they ended.
    EXPECT_TRUE(text.startsWith("Unable to open 20 files.\n\nThe program that opens these files reported an error:\n"))
        << text.toStdString();
    // Each early-failing file appears on a line of its own in the single combined message.
    for (const std::string& early : {paths[0], paths[1]})
        EXPECT_TRUE(text.contains(QString::fromStdString("\n" + early + "\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains("\n\nThere is no program to open these files:\n")) << text.toStdString();
}

TEST_F(DesktopServices, AnOpenerThatCannotStartIsToldOnceForAllTheFiles)
{
    const std::vector<std::string> paths{tree.Write("a.txt", "x"), tree.Write("b.txt", "x"), tree.Write("c.txt", "x")};
    const std::string opener = tree.PathOf("bin/missing-opener");
    desktop.SetOpener(opener);
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    desktop.OpenFiles(paths);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    const std::string expected = "Unable to open 3 files.\n\n" + opener + " could not be started (" +
        SystemErrorText(ENOENT) + ") for these files:\n" + paths[0] + "\n" + paths[1] + "\n" + paths[2];
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(), expected);
    EXPECT_EQ(desktop.QueuedFiles(), 0u);
}

// Many selected files in a few folders, shown in their folders with no file
// manager on the bus: every folder's opener is slow and fails.
struct FoldersCase {
    const char* name;
    int folders;
    int filesPerFolder;
};

class ShowingInFolders : public DesktopServices, public ::testing::WithParamInterface<FoldersCase> {};

TEST_P(ShowingInFolders, EachFolderOpensOnceUnderTheCapAndAllFailuresAreToldInOneBox)
{
    constexpr int kLive = ClDesktopServices::kLiveOpenersAtMost;
    const FoldersCase& c = GetParam();
    std::vector<ClDesktopServices::FileInFolder> files;
    std::vector<std::string> folders;
    for (int f = 0; f < c.folders; ++f) {
        // The trailing "/" matches the form in which the folder paths are compared with the logged
        // paths and shown in the message.
        folders.push_back(tree.MakeFolder("broken" + std::to_string(f)) + "/");
        for (int i = 0; i < c.filesPerFolder; ++i)
            files.push_back({tree.Write("broken" + std::to_string(f) + "/" + std::to_string(i) + ".dat", "x"),
                             folders.back()});
    }
    // The rows come in list order, the folders of a group mixed.
    std::ranges::rotate(files, files.begin() + static_cast<long>(files.size() / 2));
    desktop.SetOpener(WriteGatedOpener(tree));
    desktop.SetFileManagerService(QString());
    desktop.SetHandOverTime(0);
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
    const std::string opened = tree.PathOf("bin/opened");

    desktop.ShowInFolders(files);
    // The openers start within the call: each folder is started or waiting, once.
    ASSERT_EQ(desktop.LiveOpeners() + desktop.QueuedFiles(), folders.size());
    // Every place handed over, the cap alone holds the rest back.
    ASSERT_TRUE(waitFor([&] { return desktop.OpenersAtWork() == 0; }, 20000));
    // For example, OneFolder gives 1 live and 0 queued, and MoreFoldersThanMayBeAlive gives kLive
    // live if 12 exceeds kLive.
    const std::size_t firstStarted = std::min<std::size_t>(folders.size(), kLive);
    EXPECT_EQ(desktop.LiveOpeners(), int(firstStarted));
    EXPECT_EQ(desktop.QueuedFiles(), folders.size() - firstStarted);
    tree.Write("bin/gate", "");
    // The request is settled once the queue has drained and its last opener ended.
    ASSERT_TRUE(waitFor([&] { return desktop.LiveOpeners() == 0 && desktop.QueuedFiles() == 0; }, 60000));
    EXPECT_EQ(finished.count(), c.folders);

    std::vector<std::string> tried = Lines(opened);
    std::ranges::sort(tried);
    std::ranges::sort(folders);
    EXPECT_EQ(tried, folders) << "every folder is opened once";
    EXPECT_LE(mostAlive, kLive);
    for (const std::string& count : Lines(tree.PathOf("bin/at-once")))
        EXPECT_LE(std::stoi(count), kLive);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    const QString text = driver.Boxes()[0].text;
    if (c.folders == 1) {
        // A single folder gets a one-line message naming that folder.
        EXPECT_EQ(text.toStdString(), "Unable to open " + folders[0] + ".");
    } else {
        EXPECT_TRUE(text.startsWith(QStringLiteral("Unable to open %1 folders.\n\nThe program that opens these folders "
                                                   "reported an error:\n")
                                        .arg(c.folders)))
            << text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, ShowingInFolders,
                         ::testing::Values(FoldersCase{"OneFolder", 1, 78}, FoldersCase{"AFewFolders", 3, 10},
                                           FoldersCase{"MoreFoldersThanMayBeAlive", 12, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopServices, AFolderWithoutAProgramIsToldAsAFolder)
{
    const std::string folder = tree.MakeFolder("unknown") + "/";
    const std::string opener = tree.Write("bin/no-handler", "#!/bin/sh\nexit 3\n");
    ::chmod(opener.c_str(), 0755);
    desktop.SetOpener(opener);
    desktop.SetFileManagerService(QString());
    ModalDriver driver;
    driver.Answer(QMessageBox::Ok);
    QSignalSpy finished(&desktop, &ClDesktopServices::OpenerFinished);
    desktop.ShowInFolders({{folder + "a.txt", folder}, {folder + "b.txt", folder}});
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 1; }, 20000));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(), "There is no program to open this folder:\n\n" + folder);
}

TEST_F(DesktopServices, AFileAddressKeepsEveryByteOfThePath)
{
    // The space, the single byte 0xE9 and the "%" are each percent-encoded as they stand, while
    // slashes stay.
    EXPECT_EQ(ClDesktopServices::FileUri("/a b/caf\xE9%.txt"), "file:///a%20b/caf%E9%25.txt");
}

} // namespace
