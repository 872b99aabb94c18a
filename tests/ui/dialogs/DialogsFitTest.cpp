// Every dialog fits a small screen: its smallest size and the size it opens
// at, its frame included, lie inside an 800 x 560 screen at scale 1 and a
// 1280 x 800 screen at scale 2, and at both sizes every control lies inside
// the dialog.

#include "app/AppSettings.h"
#include "app/AutoSelectionData.h"
#include "app/FileFilterStore.h"
#include "app/UpdateChecker.h"
#include "support/TempTree.h"
#include "ui/dialogs/AboutDlg.h"
#include "ui/dialogs/AutoSelectDlg.h"
#include "ui/dialogs/FileFilterDlg.h"
#include "ui/dialogs/FileFilterEditDlg.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/MultiDirSelDlg.h"
#include "ui/dialogs/SettingsDlg.h"
#include "ui/dialogs/StartupSplashDlg.h"
#include "ui/dialogs/UpdateManagerDlg.h"
#include "ui/support/Screenshot.h"
#include "ui/support/SmallScreens.h"

#include <QFileDialog>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// The splash's picture is a resource of the program.
static void LoadProgramPictures()
{
    // Q_INIT_RESOURCE registers the compiled resource data under this name. It has to run before
    // the splash is made, so that the splash can find its picture from inside this test program.
    Q_INIT_RESOURCE(kelvaron);
}

namespace {

// What the dialogs are made from, alive while they are open.
struct Sources {
    // The folder name of 200 characters and the file name of 250 make one path, which is then
    // shown by the file-properties case.
    Sources()
    {
        // A name and a folder far wider than any screen.
        longFile = tree.Write(std::string(200, 'f') + "/" + std::string(250, 'n'), "x");
    }
    // The destructor body runs before any member is destroyed, so the checker is shut down while
    // the settings and the temporary tree still exist.
    ~Sources() { checker.Shutdown(); }

    TempTree tree;
    std::string longFile;
    ClAppSettings settings;
    ClUpdateChecker checker;
    // The file-filter case passes this one list as both the list it edits and the list of
    // defaults.
    ClFileFilterList filters = GetFileFilterStore().GetDefaultIncludeFilters();
    ClAutoSelectionRules rules = GetDefaultAutoSelectionRules();
};

// A dialog as the program makes it, and what owns it.
struct Made {
    // A shared_ptr<void> made from a shared_ptr<Dialog> keeps the deleter of the real type. One
    // field can therefore own any kind of dialog and still delete it correctly.
    std::shared_ptr<void> owner;
    // This does not own the widget. It is the widget that is shown and measured, and it stays
    // valid only while owner does.
    QWidget* window;
};

template <typename Dialog>
Made Own(std::unique_ptr<Dialog> dialog)
{
    // The pointer is taken before the move, because dialog.get() returns null once ownership has
    // passed to the shared_ptr.
    QWidget* window = dialog.get();
    return {std::shared_ptr<Dialog>(std::move(dialog)), window};
}

struct DialogCase {
    const char* name;
    // Each factory builds its dialog from the shared Sources with no parent, so every dialog opens
    // as a top-level window.
    std::function<Made(Sources&)> make;
};

const DialogCase kDialogs[] = {
    {"settings", [](Sources& s) { return Own(std::make_unique<ClSettingsDlg>(s.settings, nullptr)); }},
    {"about", [](Sources& s) { return Own(std::make_unique<ClAboutDlg>(s.settings, nullptr)); }},
    {"update",
     [](Sources& s) { return Own(std::make_unique<ClUpdateManagerDlg>(s.checker, s.settings, false, nullptr)); }},
    {"file-filter",
     [](Sources& s) { return Own(std::make_unique<ClFileFilterDlg>(s.filters, s.filters, "Manage Include Filters")); }},
    {"filter-edit", [](Sources&) { return Own(std::make_unique<ClFileFilterEditDlg>()); }},
    {"auto-select", [](Sources& s) { return Own(std::make_unique<ClAutoSelectDlg>(s.rules, nullptr)); }},
    {"folder",
     [](Sources& s) {
         auto dialog = std::make_unique<CFolderDialog>(s.tree.Folder());
         // Here the widget shown and measured is the one Dialog() returns, not the object itself.
         // Own cannot pair the two, so Made is built by hand, and the owner keeps the
         // CFolderDialog alive.
         QWidget* window = &dialog->Dialog();
         return Made{std::shared_ptr<CFolderDialog>(std::move(dialog)), window};
     }},
    {"multi-folder",
     [](Sources& s) {
         auto dialog = std::make_unique<ClMultiDirSelDlg>();
         // The dialog opens at the small temporary folder rather than anywhere else on disk.
         dialog->SetCurrentFolder(s.tree.Folder());
         return Own(std::move(dialog));
     }},
    {"file-properties",
     [](Sources& s) { return Own(std::make_unique<ClFilePropertiesDlg>(std::vector<std::string>{s.longFile})); }},
    {"splash", [](Sources&) { return Own(std::make_unique<ClStartupSplashDlg>()); }},
};

// Frame and all, inside the screen; every control shown lies inside the dialog.
void ExpectFits(const QWidget& window, QSize size, const char* when)
{
    // The available geometry leaves out the space that the desktop's panels reserve.
    const QRect screen = window.screen()->availableGeometry();
    // The frame size minus the client size gives the thickness of the decorations. For example, a
    // frame of 802 x 632 around a window of 800 x 600 gives 2 x 32, which is added to the size
    // under test.
    const QSize frame = window.frameGeometry().size() - window.size();
    EXPECT_LE(size.width() + frame.width(), screen.width()) << when;
    EXPECT_LE(size.height() + frame.height(), screen.height()) << when;
    // Only direct children are checked, because only their geometry is in the dialog's own
    // coordinates, the same coordinates as window.rect().
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Hidden controls have no layout place to check, and child windows are placed in screen
        // coordinates.
        if (!control->isVisibleTo(&window) || control->isWindow())
            continue;
        EXPECT_TRUE(window.rect().contains(control->geometry()))
            << when << ": " << control->metaObject()->className() << " " << control->objectName().toStdString()
            << " at " << control->x() << ", " << control->y() << " " << control->width() << " x " << control->height();
    }
}

TEST(DialogsOnSmallScreen, EveryDialogFitsTheScreenAtItsSmallestAndItsOpeningSize)
{
    KELVARON_ON_SMALL_SCREEN_ONLY();
    LoadProgramPictures();
    // One Sources serves every dialog and outlives each of them. Each Made is destroyed at the end
    // of its iteration, which deletes its dialog before the next one is made.
    Sources sources;
    for (const DialogCase& dialog : kDialogs) {
        SCOPED_TRACE(dialog.name);
        const Made made = dialog.make(sources);
        QWidget& window = *made.window;
        window.show();
        // If this fails, the whole test stops and the remaining dialogs are not checked.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // This gives screenshot names such as "settings-" followed by the screen's name.
        const std::string shot = std::string(dialog.name) + "-" + CurrentSmallScreen()->name;
        SaveScreenshot(window, shot.c_str());
        ExpectFits(window, window.size(), "opening size");
        // Beyond the size, this checks where the window opened: its whole frame lies within the
        // available area.
        EXPECT_TRUE(window.screen()->availableGeometry().contains(window.frameGeometry()));

        // Each dimension takes the larger of the two values. A minimum of 300 x 0 with a hint of
        // 250 x 200 gives 300 x 200.
        const QSize smallest = window.minimumSize().expandedTo(window.minimumSizeHint());
        window.resize(smallest);
        // A resize queues layout requests. Sending them now gives the children their new geometry
        // before they are checked, without running the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // If the size is equal, nothing enlarged the window past the size asked for.
        EXPECT_EQ(window.size(), smallest);
        ExpectFits(window, smallest, "smallest size");
        SaveScreenshot(window, (shot + "-smallest").c_str());
        window.close();
    }
}

TEST(DialogsFit, OnSmallScreens)
{
    // The test above is run by name once for each small screen, and every run has to pass.
    for (const SmallScreen& screen : kSmallScreens)
        EXPECT_TRUE(PassOnSmallScreen(screen, "DialogsOnSmallScreen.*"));
}

} // namespace
