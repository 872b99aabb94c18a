// Start-up and exit of the application: a file that cannot be opened ends
// start-up, a configuration file joins the recent files, exit saves everything.

#include "app/CmdUI.h"
#include "app/CommandIds.h"
#include "platform/Process.h"
#include "support/FileText.h"
#include "support/ReadOnlyFolder.h"
#include "ui/app/StartedApp.h"
#include "ui/app/RecentFileList.h"
#include "ui/commands/CommandActions.h"
#include "ui/support/ModalDriver.h"

#include <QAction>
#include <QString>
#include <QSettings>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(KelvaronApp, StartUpFailsOnAFileThatCannotBeOpenedAndKeepsTheStoredFolders)
{
    StartedApp started("ScanIncludeFolderCount=1\nScanIncludeFolder0=/keep/\n");
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    EXPECT_FALSE(started.Start({started.Sandbox().Tree().PathOf("missing.kvr")}));
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(driver.Boxes()[0].text.startsWith("Unable to open the configuration file"));
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);

    started.App().ExitInstance();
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
    driver.Then([&](QDialog& box) {
        splashShownWithTheBox = started.App().IsSplashVisible();
        box.reject();
    });

    EXPECT_FALSE(started.Start({started.Sandbox().Tree().PathOf("missing.kvr")}));

    ASSERT_TRUE(driver.AllStepsRan());
    EXPECT_EQ(splashShownWithTheBox, false);
}

TEST(KelvaronApp, ASettingsFileThatCannotBeReadIsToldOnceAndLeftAsItIs)
{
    StartedApp started;
    // A folder stands where the settings file should be.
    const std::string settingsFile = started.Sandbox().SettingsFile();
    std::filesystem::remove(settingsFile);
    const std::string inside = started.Sandbox().Tree().Write("config/Orvantis/Kelvaron.conf/kept", "mine");
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);
    ASSERT_TRUE(started.Start());
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(driver.Boxes()[0].text.startsWith(
        QString::fromStdString("The settings file " + settingsFile + " could not be read.")));
    EXPECT_EQ(started.Doc().m_protectFolders, GetAppSettings().m_defaultProtectFolders);

    started.Doc().AddIncludeFolder(started.Sandbox().Tree().Folder());
    EXPECT_EQ(started.App().ExitInstance(), 0);
    EXPECT_EQ(driver.Boxes().size(), 1u);
    EXPECT_TRUE(std::filesystem::is_directory(settingsFile));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(settingsFile))
        names.push_back(entry.path().filename().string());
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
    ReadOnlyFolder readOnly(started.Sandbox().ConfigFolder() + "/Orvantis");
    if (!readOnly.Available())
        GTEST_SKIP() << "no read-only folder can be had here";

    started.Doc().AddIncludeFolder(started.Sandbox().Tree().Folder());
    started.Frame().OnCommand(ID_APP_EXIT);
    EXPECT_EQ(started.App().ExitInstance(), 0);

    ASSERT_EQ(driver.Boxes().size(), 1u);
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
        ASSERT_TRUE(writer.OnSaveDocument(setup));
    }
    ASSERT_TRUE(started.Start({setup}));
    EXPECT_EQ(started.Doc().GetPathName(), setup);
    EXPECT_EQ(started.Doc().m_includeFolders, std::vector<std::string>{files.Folder()});
    QAction* first = started.Frame().Actions().Action(ID_FILE_MRU_FILE1);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->text(), "&1 setup.kvr");
    EXPECT_EQ(started.App().ExitInstance(), 0);

    QSettings stored(QString::fromStdString(started.Sandbox().SettingsFile()), QSettings::IniFormat);
    EXPECT_EQ(stored.value("Recent File List/File1").toString().toStdString(), setup);
    EXPECT_EQ(stored.value("KELVAR/ScanIncludeFolder0").toString().toStdString(), files.Folder());
}

TEST(RecentFileList, NewestFirstFourAtMostNoRepeats)
{
    ClRecentFileList list;
    for (const char* path : {"/a.kvr", "/b.kvr", "/c.kvr", "/d.kvr", "/b.kvr", "/e.kvr"})
        list.Add(path);
    EXPECT_EQ(list.Entries(), (std::vector<std::string>{"/e.kvr", "/b.kvr", "/d.kvr", "/c.kvr"}));
}

TEST(KelvaronApp, ExitClosesTheWindowThroughTheFrame)
{
    StartedApp started;
    ASSERT_TRUE(started.Start());
    EXPECT_TRUE(started.Frame().isVisible());
    started.Frame().OnCommand(ID_APP_EXIT);
    EXPECT_FALSE(started.Frame().isVisible());
}

} // namespace
