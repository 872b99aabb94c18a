/*
 * Builds the settings sheet around the General page. The constructor fills the page from the
 * settings and from the status bar's current visibility. OK copies the page back, applies the
 * status bar through the caller's callback, saves the file, reports a failed save and closes.
 * Cancel closes without storing anything.
 */
#include "ui/dialogs/SettingsDlg.h"

#include "app/AppSettings.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/SettingsGeneralPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

void TellSettingsSaveFailure(const ClAppSettings& settings, QWidget* parent)
{
    // An empty failure text means there is nothing to report, so no message box opens.
    if (const std::string failure = settings.TakeSaveFailureToTell(); !failure.empty())
        ShowPlainMessage(parent, TextFromBytes(failure), QMessageBox::Warning);
}

bool SaveSettingsOrTell(const ClAppSettings& settings, QWidget* parent)
{
    if (settings.Save())
        return true;
    TellSettingsSaveFailure(settings, parent);
    return false;
}

ClSettingsDlg::ClSettingsDlg(ClAppSettings& settings, QWidget* parent, ClStatusBarAccess statusBar)
    : QDialog(parent), m_settings(settings), m_statusBar(std::move(statusBar))
{
    CreateControls();
    OnInitDialog();
}

void ClSettingsDlg::CreateControls()
{
    setWindowTitle(tr("Settings"));
    auto* tabs = new QTabWidget(this);
    m_page = new ClSettingsGeneralPage;
    tabs->addTab(m_page, tr("General"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &ClSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ClSettingsDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

void ClSettingsDlg::OnInitDialog()
{
    // Without an isVisible callback the check box starts checked.
    const bool statusBarShown = m_statusBar.isVisible ? m_statusBar.isVisible() : true;
    m_page->ShowValues(ComparisonMethodToChoice(m_settings.m_checksumMethod), m_settings.GetReportDir(),
                       statusBarShown);
}

void ClSettingsDlg::accept()
{
    StoreSettings();
    // A failed save is reported but does not keep the sheet open: the values stay stored in memory
    // and the dialog closes either way.
    SaveSettingsOrTell(m_settings, this);
    QDialog::accept();
}

void ClSettingsDlg::StoreSettings()
{
    m_settings.m_checksumMethod = ChoiceToComparisonMethod(m_page->MethodChoice());
    m_settings.SetReportDir(m_page->ReportDir());
    // Without a show callback the check box is read but its value reaches no window.
    if (m_statusBar.show)
        m_statusBar.show(m_page->ShowsStatusBar());
}
