/*
 * Drives the settings dialog with mouse clicks against settings bound to a sandboxed file, and
 * checks what its controls show and what OK, Cancel and Restore Defaults leave in memory and on
 * disk. Each case sets the stored values before building its dialog, which then shows them. Folder
 * dialogs and message boxes opened by a click are answered by a ModalDriver whose steps are queued
 * before that click.
 */
#include "ui/dialogs/SettingsDlg.h"
#include "ui/dialogs/SettingsGeneralPage.h"

#include "app/SettingsSandbox.h"
#include "platform/Process.h"
#include "support/FileText.h"
#include "ui/support/ModalDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>

namespace {

// Answers the next folder dialog with a folder, or cancels it when empty.
void AnswerFolderDialog(ModalDriver& driver, const std::string& folder)
{
    // The step is queued now and runs on the next modal the driver sees; folder is captured by
    // value so the step still has it after this function returns.
    driver.Then([folder](QDialog& shown) {
        if (folder.empty()) {
            shown.reject();
            return;
        }
        // The step assumes that modal is a QFileDialog and sets the folder as its directory before
        // accepting it.
        static_cast<QFileDialog&>(shown).setDirectory(QString::fromStdString(folder));
        shown.accept();
    });
}

class SettingsDlgTest : public ::testing::Test {
protected:
    // m_sandbox is declared before m_settings, so it is built first and destroyed last; Bind runs
    // once both exist.
    SettingsDlgTest() { SettingsSandbox::Bind(m_settings); }

    SettingsSandbox m_sandbox;
    ClAppSettings m_settings;
};

TEST_F(SettingsDlgTest, MethodShowsAsItsRadioButtonAndOkStoresTheOffer)
{
    // Each case gives the stored method, the radio index expected checked, and what OK writes
    // back. Any stored value other than 8 or 9 shows CRC, so OK stores 3: stored 5 shows choice 0
    // and leaves 3.
    struct {
        int stored;
        int shown; // 0 CRC, 1 MD5, 2 binary
        int afterOk;
    } const cases[] = {
        {0, 0, 3}, {1, 0, 3}, {3, 0, 3}, {5, 0, 3}, {7, 0, 3}, {8, 1, 8}, {9, 2, 9},
    };
    for (const auto& c : cases) {
        m_settings.m_checksumMethod = c.stored;
        ClSettingsDlg dialog(m_settings, nullptr);

        for (int choice = 0; choice < 3; ++choice)
            EXPECT_EQ(dialog.Page().MethodButton(choice)->isChecked(), choice == c.shown) << c.stored;
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        EXPECT_EQ(m_settings.m_checksumMethod, c.afterOk) << c.stored;
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(SettingsDlgTest, ChosenRadioButtonIsStored)
{
    // Choices run from 2 down, so each click moves away from what the previous pass stored.
    for (const int choice : {2, 1, 0}) {
        ClSettingsDlg dialog(m_settings, nullptr);

        QTest::mouseClick(dialog.Page().MethodButton(choice), Qt::LeftButton);
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        EXPECT_EQ(m_settings.m_checksumMethod, ChoiceToComparisonMethod(choice));
    }
    // Index -1, no button chosen, maps to 3, the same value as CRC.
    EXPECT_EQ(ChoiceToComparisonMethod(-1), 3);
}

TEST_F(SettingsDlgTest, BrowsedReportFolderGetsExactlyOneTrailingSlash)
{
    m_sandbox.Tree().MakeFolder("data");
    const std::string data = m_sandbox.Tree().PathOf("data");
    // A browsed folder gets one slash added, "/" stays as it is, and an empty answer cancels so
    // the old value survives.
    struct {
        std::string browsed;
        std::string stored;
    } const cases[] = {
        {data, data + "/"}, {"/", "/"}, {"", "/kept/as/it/was/"}, // the folder dialog cancelled
    };
    for (const auto& c : cases) {
        m_settings.SetReportDir("/kept/as/it/was/");
        ClSettingsDlg dialog(m_settings, nullptr);
        ModalDriver driver;
        AnswerFolderDialog(driver, c.browsed);

        QTest::mouseClick(dialog.Page().BrowseButton(), Qt::LeftButton);
        // Read before OK so both the edit and the stored value are checked.
        const QString shown = dialog.Page().ReportDirEdit()->text();
        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

        EXPECT_TRUE(driver.AllStepsRan());
        EXPECT_EQ(shown.toStdString(), c.stored);
        EXPECT_EQ(m_settings.GetReportDir(), c.stored);
    }
}

TEST_F(SettingsDlgTest, ReportFolderThatIsNotUtf8SurvivesOkByteForByte)
{
    // The escaped bytes make this invalid UTF-8, so any trip through UTF-8 text would replace
    // them; OK must leave the original bytes.
    const std::string folder = "/tmp/caf\xe9-\xff/";
    m_settings.SetReportDir(folder);
    ClSettingsDlg dialog(m_settings, nullptr);

    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    EXPECT_EQ(m_settings.GetReportDir(), folder);
}

TEST_F(SettingsDlgTest, StatusBarFollowsTheCheckBoxAndTheSettingsAreSaved)
{
    QMainWindow frame;
    frame.statusBar()->show();
    frame.show();
    // The dialog gets the frame's status bar as a getter and a setter; the bar is shown first, so
    // the box starts checked.
    const ClStatusBarAccess access{[&] { return frame.statusBar()->isVisible(); },
                                   [&](bool show) { frame.statusBar()->setVisible(show); }};
    // Set without saving: finding it in the file after OK shows that OK saved.
    m_settings.m_checksumMethod = 9;

    ClSettingsDlg dialog(m_settings, &frame, access);
    EXPECT_TRUE(dialog.Page().StatusBarCheck()->isChecked());
    QTest::mouseClick(dialog.Page().StatusBarCheck(), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    EXPECT_FALSE(frame.statusBar()->isVisible());
    EXPECT_NE(ReadFileText(m_sandbox.SettingsFile()).find("ChecksumMethod=9"), std::string::npos);
    ClSettingsDlg reopened(m_settings, &frame, access);
    EXPECT_FALSE(reopened.Page().StatusBarCheck()->isChecked());
}

TEST_F(SettingsDlgTest, WithoutAStatusBarTheBoxStaysOn)
{
    ClSettingsDlg dialog(m_settings, nullptr);

    EXPECT_TRUE(dialog.Page().StatusBarCheck()->isChecked());
    QTest::mouseClick(dialog.Page().StatusBarCheck(), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsDlgTest, RestoreDefaultsShowsTheDefaultsAndCancelKeepsTheFileByteForByte)
{
    m_settings.m_checksumMethod = 8;
    m_settings.SetReportDir("/mine/");
    // Saved first so the file holds a known baseline for the byte comparison.
    ASSERT_TRUE(m_settings.Save());
    const std::string before = ReadFileText(m_sandbox.SettingsFile());
    const std::string data = m_sandbox.Tree().MakeFolder("data");

    ClSettingsDlg dialog(m_settings, nullptr);
    // The box and the folder are changed before restoring, so the defaults must overwrite both.
    QTest::mouseClick(dialog.Page().StatusBarCheck(), Qt::LeftButton);
    ModalDriver driver;
    AnswerFolderDialog(driver, data);
    QTest::mouseClick(dialog.Page().BrowseButton(), Qt::LeftButton);
    ASSERT_TRUE(driver.AllStepsRan());
    QTest::mouseClick(dialog.Page().RestoreDefaultsButton(), Qt::LeftButton);
    const bool crcShown = dialog.Page().MethodButton(0)->isChecked();
    const QString folderShown = dialog.Page().ReportDirEdit()->text();
    const bool barShown = dialog.Page().StatusBarCheck()->isChecked();
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);

    EXPECT_TRUE(crcShown);
    EXPECT_EQ(folderShown.toStdString(), ClAppSettings().GetReportDir());
    EXPECT_TRUE(barShown);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel leaves the in-memory values as they were before Restore Defaults.
    EXPECT_EQ(m_settings.m_checksumMethod, 8);
    EXPECT_EQ(m_settings.GetReportDir(), "/mine/");
    EXPECT_EQ(ReadFileText(m_sandbox.SettingsFile()), before);
}

TEST_F(SettingsDlgTest, OkThatCannotSaveTellsTheUserAndKeepsTheValues)
{
    // A file where the settings folder should be: nothing can be written there.
    m_sandbox.Tree().Write("config/Orvantis", "not a folder");
    // Starts at 3 and picks MD5, which OK turns into 8 even though saving fails.
    m_settings.m_checksumMethod = 3;
    ClSettingsDlg dialog(m_settings, nullptr);
    ModalDriver driver;
    // Queues the Ok answer for the one message box the failed save must show.
    driver.Answer(QMessageBox::Ok);

    QTest::mouseClick(dialog.Page().MethodButton(1), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].format, Qt::PlainText);
    // The settings folder's path is a file, so the error is ENOTDIR.
    EXPECT_EQ(driver.Boxes()[0].text.toStdString(),
              "Unable to save the settings to " + m_sandbox.SettingsFile() + ".\n" + SystemErrorText(ENOTDIR));
    EXPECT_EQ(m_settings.m_checksumMethod, 8);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SettingsDlgTest, OkOnASettingsFileThatCouldNotBeReadAddsNoBox)
{
    // A folder where the file should be: told at start, never written in this run.
    const std::string inside = m_sandbox.Tree().Write("config/Orvantis/Kelvaron.conf/kept", "mine");
    // Load fails because a folder stands at the settings file's path, and records its message.
    m_settings.Load();
    ASSERT_NE(m_settings.GetLoadFailureMessage(), "");
    ClSettingsDlg dialog(m_settings, nullptr);
    ModalDriver driver;
    // Every box would be answered and recorded, so an empty list means OK showed none.
    driver.AnswerEvery(QMessageBox::Ok);

    QTest::mouseClick(dialog.Page().MethodButton(2), Qt::LeftButton);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);

    EXPECT_TRUE(driver.Boxes().empty());
    EXPECT_EQ(m_settings.m_checksumMethod, 9);
    // The folder's content is untouched, so nothing was written.
    EXPECT_EQ(ReadFileText(inside), "mine");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

} // namespace
