// The properties dialog's name and folder fields: a text that does not fit
// shows that it is cut and gives its whole text on hover; one that fits shows
// as it is.

#include "support/TempTree.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

struct FieldCase {
    // The label picks the field that is checked, and subfolder plus file make the path that is
    // written. cut says whether the shown text is expected to be shortened.
    const char* name;
    const char* label;
    std::string subfolder;
    std::string file;
    bool cut;
};

TEST(FilePropertiesDlg, ANameOrFolderThatDoesNotFitIsElidedWithItsWholeTextAsTooltip)
{
    // A name of about 200 characters and a folder made of three 60-character levels are both far
    // wider than the dialog.
    const std::string longName = "report_in_deep_folder_with_a_really_long_name_" + std::string(150, 'n') + ".txt";
    const std::string deep = std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'p');
    const FieldCase cases[] = {
        {"short folder", "Folder:", "a", "file.txt", false},
        {"deep folder", "Folder:", deep, "file.txt", true},
        {"short name", "Name:", "a", "file.txt", false},
        {"long name", "Name:", "a", longName, true},
    };
    for (const FieldCase& fieldCase : cases) {
        SCOPED_TRACE(fieldCase.name);
        // Each case gets its own temporary tree, which is removed at the end of that iteration.
        TempTree tree;
        const std::string file = tree.Write(fieldCase.subfolder + "/" + fieldCase.file, "x");
        ClFilePropertiesDlg dialog({file});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QString label = QString::fromLatin1(fieldCase.label);
        // The Name field holds the bare file name. The Folder field holds the tree's folder with
        // the subfolder appended, ending in '/'.
        const QString whole = QString::fromStdString(label == "Name:" ? fieldCase.file
                                                                        : tree.Folder() + fieldCase.subfolder + "/");
        auto* field = qobject_cast<ClElidedLabel*>(dialog.Field(label));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(dialog.Value(label), whole);
        // The dialog stays under twice its size hint, so a long text did not widen it.
        EXPECT_LT(dialog.width(), 2 * dialog.sizeHint().width()) << "the text widens nothing";
        if (fieldCase.cut) {
            // The shortened text holds an ellipsis (U+2026) and keeps four characters at each end,
            // so the cut is in the middle.
            EXPECT_TRUE(field->ShownText().contains(QChar(0x2026)));
            EXPECT_TRUE(field->ShownText().startsWith(whole.left(4)));
            EXPECT_TRUE(field->ShownText().endsWith(whole.right(4)));
            EXPECT_EQ(field->toolTip(), whole);
            SaveScreenshot(dialog, label == "Name:" ? "file-properties-long-name" : "file-properties-deep-folder");
        } else {
            EXPECT_EQ(field->ShownText(), whole);
            EXPECT_TRUE(field->toolTip().isEmpty());
        }
        // Wide enough for the whole text, the field shows it and needs no tooltip.
        dialog.resize(field->fontMetrics().horizontalAdvance(whole) + dialog.width(), dialog.height());
        // Processing events lets the resize reach the field so that it lays out its text again.
        QApplication::processEvents();
        EXPECT_EQ(field->ShownText(), whole);
        EXPECT_TRUE(field->toolTip().isEmpty());
    }
}

} // namespace
