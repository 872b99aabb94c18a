#include "ui/dialogs/SettingsDlg.h"

#include "app/AppSettings.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/dialogs/SettingsGeneralPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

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
    connect(m_ok, &QPushButton::clicked, this, &ClSettingsDlg::OnBnClickedOk);
    connect(m_cancel, &QPushButton::clicked, this, &ClSettingsDlg::OnBnClickedCancel);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
}

void ClSettingsDlg::OnInitDialog()
{
    m_page->m_methodChoice = ComparisonMethodToChoice(m_settings.m_checksumMethod);
    m_page->m_reportDir = m_settings.GetReportDir();
    if (m_statusBar.isVisible)
        m_page->m_showStatusBar = m_statusBar.isVisible();
    m_page->UpdateData(false);
}

void ClSettingsDlg::OnBnClickedOk()
{
    StoreSettings();
    if (!m_settings.Save())
        ShowPlainMessage(this, tr("The settings could not be saved. They stay in effect until the program ends."),
                         QMessageBox::Warning);
    accept();
}

void ClSettingsDlg::StoreSettings()
{
    m_page->UpdateData(true);
    m_settings.m_checksumMethod = ChoiceToComparisonMethod(m_page->m_methodChoice);
    m_settings.SetReportDir(m_page->m_reportDir);
    if (m_statusBar.show)
        m_statusBar.show(m_page->m_showStatusBar);
}

void ClSettingsDlg::OnBnClickedCancel()
{
    reject();
}
