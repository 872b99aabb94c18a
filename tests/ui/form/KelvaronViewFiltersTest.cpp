// The view's size and mask filter fields: typing stores the size and marks the
// document modified, a refresh does not, only digits are taken, the unit boxes.

#include "ui/form/KelvaronView.h"
#include "ui/form/KelvaronViewForm.h"

#include "app/AppSettings.h"
#include "app/FileFilterStore.h"
#include "app/KelvaronDoc.h"
#include "app/SettingsSandbox.h"
#include "ui/controls/FlatComboBox.h"
#include "ui/controls/ImageButton.h"
#include "ui/dialogs/FileFilterDlg.h"
#include "ui/controls/ListCtrl.h"
#include "ui/support/ModalDriver.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class ViewFiltersTest : public ::testing::Test {
protected:
    ViewFiltersTest()
    {
        // Binding before the view is built makes the view read and write the sandboxed settings
        // file.
        SettingsSandbox::Bind(settings);
        view = std::make_unique<ClKelvaronView>(doc, settings, GetFileFilterStore());
        view->show();
        // Cleared here so each later IsModified check reflects only what the test itself did.
        doc.SetModifiedFlag(false);
    }

    const ClKelvaronView::Form& Form() const { return view->GetForm(); }

    // Declared first, so the sandbox is constructed before the settings and document and destroyed
    // after them.
    SettingsSandbox sandbox;
    ClAppSettings settings;
    ClKelvaronDoc doc;
    std::unique_ptr<ClKelvaronView> view;
};

TEST_F(ViewFiltersTest, TypedDigitsAreStoredAndMarkTheDocumentWhileARefreshDoesNot)
{
    // The click turns on both the stored flag and the size field. The modified flag is cleared
    // again so that the typing below is judged on its own.
    QTest::mouseClick(Form().minSizeOn, Qt::LeftButton);
    EXPECT_TRUE(settings.m_minSizeEnabled);
    EXPECT_TRUE(Form().minSize->isEnabled());
    doc.SetModifiedFlag(false);

    Form().minSize->setFocus();
    Form().minSize->selectAll();
    // Only digits are taken: from "-1.5x7" the field keeps "157", and the setting becomes 157.
    QTest::keyClicks(Form().minSize, "-1.5x7");
    EXPECT_EQ(Form().minSize->text(), "157");
    EXPECT_EQ(settings.m_minSize, 157u);
    EXPECT_TRUE(doc.IsModified());

    doc.SetModifiedFlag(false);
    settings.m_minSize = 42;
    // A refresh writes the stored 42 into the field from code, and that must not count as an edit.
    view->OnUpdate(nullptr, 0, nullptr);
    EXPECT_EQ(Form().minSize->text(), "42");
    EXPECT_FALSE(doc.IsModified());

    // The second click switches the filter off, which disables the size field and its unit box,
    // while the stored size stays 42.
    QTest::mouseClick(Form().minSizeOn, Qt::LeftButton);
    EXPECT_FALSE(settings.m_minSizeEnabled);
    EXPECT_FALSE(Form().minSize->isEnabled());
    EXPECT_FALSE(Form().minUnit->isEnabled());
    EXPECT_EQ(settings.m_minSize, 42u) << "switching off keeps the value";
}

TEST_F(ViewFiltersTest, TheUnitBoxesShowTheStoredUnitOrB)
{
    // Stored units match regardless of case ("kb" shows "KB"). An unknown unit such as "PB" and
    // the empty unit both fall back to "B".
    const std::pair<const char*, const char*> cases[] = {
        {"B", "B"}, {"kb", "KB"}, {"MB", "MB"}, {"Gb", "GB"}, {"TB", "TB"}, {"PB", "B"}, {"", "B"},
    };
    for (const auto& [stored, shown] : cases) {
        settings.SetMaxSizeUnit(stored);
        view->OnUpdate(nullptr, 0, nullptr);
        EXPECT_EQ(Form().maxUnit->currentText(), shown) << stored;
    }
    EXPECT_FALSE(doc.IsModified());
    // Max size is enabled first so the unit box is active. Activated is emitted by hand because in
    // Qt setCurrentIndex alone does not emit it.
    settings.m_maxSizeEnabled = true;
    view->OnUpdate(nullptr, 0, nullptr);
    Form().maxUnit->setCurrentIndex(Form().maxUnit->findText("GB"));
    emit Form().maxUnit->activated(Form().maxUnit->currentIndex());
    EXPECT_EQ(settings.GetMaxSizeUnit(), "GB");
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewFiltersTest, TheMaskFieldChangesOnlyAfterOk)
{
    ClFileFilterStore& store = GetFileFilterStore();
    store.ResetToDefaults();
    view->OnUpdate(nullptr, 0, nullptr);
    const QString before = Form().includeMasks->text();
    ModalDriver driver;
    // Rejecting the include dialog must leave both the field text and the modified flag as they
    // were.
    driver.Then([](QDialog& shown) { shown.reject(); });
    view->OnSetIncludeFilter();
    EXPECT_EQ(Form().includeMasks->text(), before);
    EXPECT_FALSE(doc.IsModified());

    // The exclude command opens the same dialog class under the exclude title. Accepting it copies
    // the store's exclude mask text into the field and marks the document.
    driver.Then([](QDialog& shown) {
        auto& dialog = static_cast<ClFileFilterDlg&>(shown);
        EXPECT_EQ(dialog.windowTitle(), "Manage Exclude Filters");
        dialog.FilterList()->setFocus();
        dialog.accept();
    });
    view->OnSetExcludeFilter();
    EXPECT_EQ(Form().excludeMasks->text().toStdString(), store.GetExcludeMaskText());
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ViewFiltersTest, ALongMaskTextShowsItsStartAfterOk)
{
    ClFileFilterStore& store = GetFileFilterStore();
    store.ResetToDefaults();
    std::string masks = "first.txt";
    // Sixty extra masks make the text far longer than the field can show. After OK the cursor is
    // at 0, so "first.txt" at the start stays in view.
    for (int i = 0; i < 60; ++i)
        masks += ";*.kind" + std::to_string(i);
    store.m_includeFilters.emplace_back("Long", masks, true);
    view->OnUpdate(nullptr, 0, nullptr);
    ModalDriver driver;
    driver.Then([](QDialog& shown) { shown.accept(); });
    view->OnSetIncludeFilter();
    QLineEdit& field = *Form().includeMasks;
    ASSERT_TRUE(field.text().contains("first.txt"));
    EXPECT_EQ(field.cursorPosition(), 0);
    // The store is shared between tests, so the long filter is removed here to keep it out of
    // later tests.
    store.ResetToDefaults();
}

} // namespace
