// Multi-Add on a real X server (the xvfb-run test of tests/CMakeLists.txt): two
// folders chosen with the keyboard alone in the multiple-folder dialog reach the
// include list and the document. Skipped on other platforms.

#include "ui/form/KelvaronView.h"
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "app/SettingsSandbox.h"
#include "support/TempTree.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/form/LocationsTabCtrl.h"
#include "ui/support/ModalDriver.h"

#include <QFileSystemModel>
#include <QGuiApplication>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// A key pressed where the keyboard focus is, as a person types it.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : &window, key, modifiers);
}

TEST(MultiAddKeyboard, TwoFoldersChosenWithTheKeyboardReachTheIncludeList)
{
    if (QGuiApplication::platformName() != "xcb")
        GTEST_SKIP() << "runs on an X server (xvfb-run), not on " << QGuiApplication::platformName().toStdString();
    SettingsSandbox sandbox;
    ClAppSettings settings;
    SettingsSandbox::Bind(settings);
    TempTree tree;
    for (const char* name : {"one", "two", "three"})
        tree.MakeFolder(std::string("pick/") + name);
    const std::string root = tree.PathOf("pick");
    settings.WriteProfileString("LastScanDir", root);
    ClKelvaronDoc doc;
    doc.m_includeFolders = {"/already/"};
    ClKelvaronView view(doc, settings, GetFileFilterStore());
    view.OnUpdate(nullptr, 0, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    ModalDriver driver;
    bool listed = false;
    driver.Then([&](QDialog& shown) {
        auto& dialog = static_cast<ClMultiDirSelDlg&>(shown);
        QTreeView* list = dialog.FolderList();
        listed = QTest::qWaitFor([&] { return dialog.Model()->rowCount(list->rootIndex()) == 3; });
        dialog.activateWindow();
        dialog.FolderTree()->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.FolderTree()->hasFocus(); }));
        Press(dialog, Qt::Key_Tab);                     // to the list of subfolders
        Press(dialog, Qt::Key_Home);                    // the first subfolder
        Press(dialog, Qt::Key_Down, Qt::ShiftModifier); // and the next one
        Press(dialog, Qt::Key_Tab);                     // to "Add Selection"
        Press(dialog, Qt::Key_Space);
        Press(dialog, Qt::Key_Return); // OK, the default button
    });
    driver.Then([](QDialog& box) { Press(box, Qt::Key_Return); });
    view.OnAddMultipleFolders();

    EXPECT_TRUE(listed);
    ASSERT_EQ(driver.Boxes().size(), 1u);
    EXPECT_EQ(driver.Boxes()[0].text, "Added 2 folders to the list.\n1 dulicate folders were not added");
    ASSERT_EQ(doc.m_includeFolders.size(), 3u);
    EXPECT_EQ(doc.m_includeFolders[0], "/already/");
    for (std::size_t i = 1; i < 3; ++i) {
        const std::string& folder = doc.m_includeFolders[i];
        EXPECT_EQ(folder.rfind(root + "/", 0), 0u) << folder;
        EXPECT_EQ(folder.back(), '/');
    }
    EXPECT_NE(doc.m_includeFolders[1], doc.m_includeFolders[2]);
    std::vector<std::string> include, exclude, protect;
    view.GetForm().locations->CollectLists(include, exclude, protect);
    EXPECT_EQ(include, doc.m_includeFolders);
    EXPECT_EQ(settings.ReadProfileString("LastScanDir", ""), root);
}

} // namespace
