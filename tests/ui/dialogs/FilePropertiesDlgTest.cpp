// The properties dialog's folder field: a folder that does not fit shows that
// it is cut and gives its whole text on hover; one that fits shows as it is.

#include "support/TempTree.h"
#include "ui/controls/ElidedLabel.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/support/Screenshot.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

struct FolderCase {
    const char* name;
    std::string subfolder;
    bool cut;
};

TEST(FilePropertiesDlg, AFolderThatDoesNotFitIsElidedWithItsWholeTextAsTooltip)
{
    const FolderCase cases[] = {
        {"short", "a", false},
        {"deep", std::string(60, 'd') + "/" + std::string(60, 'e') + "/" + std::string(60, 'p'), true},
    };
    for (const FolderCase& folderCase : cases) {
        TempTree tree;
        const std::string file = tree.Write(folderCase.subfolder + "/file.txt", "x");
        ClFilePropertiesDlg dialog({file});
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QString folder = QString::fromStdString(tree.Folder() + folderCase.subfolder + "/");
        auto* field = qobject_cast<ClElidedLabel*>(dialog.Field(QStringLiteral("Folder:")));
        ASSERT_NE(field, nullptr) << folderCase.name;
        EXPECT_EQ(dialog.Value(QStringLiteral("Folder:")), folder) << folderCase.name;
        EXPECT_LT(dialog.width(), 2 * dialog.sizeHint().width()) << folderCase.name << ": the folder widens nothing";
        if (folderCase.cut) {
            EXPECT_TRUE(field->ShownText().contains(QChar(0x2026))) << folderCase.name;
            EXPECT_TRUE(field->ShownText().startsWith(folder.left(4))) << folderCase.name;
            EXPECT_EQ(field->toolTip(), folder) << folderCase.name;
            SaveScreenshot(dialog, "file-properties-deep-folder");
        } else {
            EXPECT_EQ(field->ShownText(), folder) << folderCase.name;
            EXPECT_TRUE(field->toolTip().isEmpty()) << folderCase.name;
        }
        // Wide enough for the whole folder, the field shows it and needs no tooltip.
        dialog.resize(field->fontMetrics().horizontalAdvance(folder) + dialog.width(), dialog.height());
        QApplication::processEvents();
        EXPECT_EQ(field->ShownText(), folder) << folderCase.name;
        EXPECT_TRUE(field->toolTip().isEmpty()) << folderCase.name;
    }
}

} // namespace
