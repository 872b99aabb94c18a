#include "ui/desktop/DesktopServices.h"

#include "platform/Process.h"
#include "support/TempTree.h"
#include "ui/support/GatedOpener.h"
#include "ui/support/ModalDriver.h"

#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The services over a shown window, as the main form holds them.
struct DesktopServices : ::testing::Test {
    DesktopServices() { owner.show(); }

    TempTree tree;
    QWidget owner;
    ClDesktopServices desktop{&owner};
};

TEST_F(DesktopServices, AFileWithoutAHandlerIsToldAsSuch)
{
    const std::string path = tree.Write("odd.unknown-kind", "x");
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

    desktop.SetOpener(tree.PathOf("bin/missing-opener"));
    driver.Answer(QMessageBox::Ok);
    desktop.OpenFile(path);
    ASSERT_EQ(driver.Boxes().size(), 2u);
    EXPECT_TRUE(driver.Boxes()[1].text.startsWith(QString::fromStdString("Unable to open " + path + ":")));
}

TEST_F(DesktopServices, AnOpenerStillRunningHandsItsPlaceToTheNextFile)
{
    std::vector<std::string> paths;
    for (int i = 0; i < 10; ++i)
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

TEST_F(DesktopServices, AFileAddressKeepsEveryByteOfThePath)
{
    EXPECT_EQ(ClDesktopServices::FileUri("/a b/caf\xE9%.txt"), "file:///a%20b/caf%E9%25.txt");
}

} // namespace
