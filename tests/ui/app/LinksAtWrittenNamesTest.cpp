// The names the program writes by itself, through the real start and exit: the
// settings file, and the desktop entry and file type written when missing. A
// link the user put at any of them, even to a file not yet made, is written
// through and stays a link; a file that cannot be made there is told.

#include "app/AppSettings.h"
#include "platform/Process.h"
#include "support/FileText.h"
#include "support/ScopedEnvironment.h"
#include "ui/app/FileTypeRegistration.h"
#include "ui/app/StartedApp.h"
#include "ui/support/ModalDriver.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct LinkedName {
    std::string name;
    std::string file;
    // A line the file must hold once written.
    std::string line;
};

TEST(LinksAtWrittenNames, ALinkToAFileNotYetMadeGetsItsFileAndStaysALink)
{
    StartedApp started;
    TempTree& tree = started.Sandbox().Tree();
    const ScopedEnvironment dataHomeForThisTest("XDG_DATA_HOME", tree.MakeFolder("data"));
    const std::string dataHome = tree.PathOf("data");
    const std::string dotfiles = tree.MakeFolder("dotfiles") + "/";
    const std::vector<LinkedName> names = {
        {started.Sandbox().SettingsFile(), dotfiles + "Kelvaron.conf", "ScanIncludeFolder0=" + tree.Folder()},
        {DesktopEntryPath(dataHome), dotfiles + "kelvaron.desktop", "MimeType=application/x-kelvaron;"},
        {MimePackagePath(dataHome), dotfiles + "kelvaron.xml", "    <glob pattern=\"*.kvr\"/>"},
    };
    fs::remove(started.Sandbox().SettingsFile());
    for (const LinkedName& linked : names) {
        fs::create_directories(fs::path(linked.name).parent_path());
        fs::create_symlink(linked.file, linked.name);
    }
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);

    ASSERT_TRUE(started.Start());
    started.Doc().AddIncludeFolder(tree.Folder());
    EXPECT_EQ(started.App().ExitInstance(), 0);

    EXPECT_TRUE(driver.Boxes().empty());
    for (const LinkedName& linked : names) {
        SCOPED_TRACE(linked.name);
        if (!fs::is_symlink(fs::symlink_status(linked.name))) {
            ADD_FAILURE() << "the link was replaced";
            continue;
        }
        EXPECT_EQ(fs::read_symlink(linked.name), linked.file);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(linked.file)));
        EXPECT_NE(("\n" + ReadFileText(linked.file)).find("\n" + linked.line + "\n"), std::string::npos)
            << ReadFileText(linked.file);
    }
}

TEST(LinksAtWrittenNames, ASettingsLinkWhoseFileCannotBeMadeIsToldAndStays)
{
    StartedApp started;
    TempTree& tree = started.Sandbox().Tree();
    const std::string settings = started.Sandbox().SettingsFile();
    const std::string file = tree.PathOf("missing/Kelvaron.conf");
    fs::remove(settings);
    fs::create_symlink(file, settings);
    ModalDriver driver;
    driver.AnswerEvery(QMessageBox::Ok);

    ASSERT_TRUE(started.Start());
    started.Doc().AddIncludeFolder(tree.Folder());
    EXPECT_EQ(started.App().ExitInstance(), 0);

    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_NE(driver.Boxes()[0].text.toStdString().find(settings), std::string::npos);
    EXPECT_NE(driver.Boxes()[0].text.toStdString().find(SystemErrorText(ENOENT)), std::string::npos);
    ASSERT_TRUE(fs::is_symlink(fs::symlink_status(settings)));
    EXPECT_EQ(fs::read_symlink(settings), file);
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree.PathOf("missing"))));
}

} // namespace
