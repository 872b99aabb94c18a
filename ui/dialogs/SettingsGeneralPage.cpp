/*
 * Builds the General page in dialog units and converts between comparison methods and radio button
 * ids, where an id is the method's position in kOfferedMethods. The sheet fills the page through
 * ShowValues and reads the choices back after OK. Restore Defaults refills the page through the
 * same ShowValues call. The report folder's bytes live in m_reportDir, which is set only by
 * ShowReportDir, so the read-only field and the stored path change together.
 */
#include "ui/dialogs/SettingsGeneralPage.h"

#include "app/AppSettings.h"
#include "engine/ComparisonMethods.h"
#include "engine/MessageTarget.h"
#include "engine/PathHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/FolderDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <array>

namespace {

// The methods the page offers; a radio button's id is its method's place here.
constexpr std::array kOfferedMethods = {kMethodCrcFastest, kMethodMd5, kMethodBinary};

// The form places a group box's frame line through the middle of its title;
// here the frame starts below the title, so the box starts half a line higher.
QRect GroupBoxRect(const ClDialogUnits& du, int x, int y, int cx, int cy)
{
    // Half of an 8-unit line. The box also grows by 4, so its bottom stays at y + cy: (7, 7, 221,
    // 67) becomes (7, 3, 221, 71).
    constexpr int kHalfLine = 4;
    return du.Rect(x, y - kHalfLine, cx, cy + kHalfLine);
}

} // namespace

// Recurses at most once, because the default is in the list. kMethodMd5 gives 1, and an unknown
// method gives 0.
int ComparisonMethodToChoice(int method)
{
    // A method the page does not offer shows as the default.
    const auto offered = std::ranges::find(kOfferedMethods, method);
    if (offered == kOfferedMethods.end())
        return ComparisonMethodToChoice(kMethodCrcFastest);
    return static_cast<int>(offered - kOfferedMethods.begin());
}

int ChoiceToComparisonMethod(int choice)
{
    // This reverses ComparisonMethodToChoice for ids 0 to 2. Any other id, such as the -1 that
    // checkedId returns when no button is checked, becomes the default method.
    const bool offered = choice >= 0 && choice < static_cast<int>(kOfferedMethods.size());
    return offered ? kOfferedMethods[static_cast<std::size_t>(choice)] : kMethodCrcFastest;
}

ClSettingsGeneralPage::ClSettingsGeneralPage(QWidget* parent) : QWidget(parent)
{
    // The controls end at 168 units: the page ends a margin below them, not
    // at the form's 201 units, so that the sheet fits a small screen.
    const ClDialogUnits du(font());
    // The controls reach 7 + 221 = 228 units across and 154 + 14 = 168 down; each side gets a
    // 7-unit margin, giving 235 by 175.
    setFixedSize(du.X(235), du.Y(175));
    CreateMethodGroup();
    CreateReportGroup();
    m_statusBarCheck = new QCheckBox(tr("&View Status Bar"), this);
    du.Place(m_statusBarCheck, 10, 128, 66, 10);
    m_restoreDefaults = new QPushButton(tr("&Restore Defaults"), this);
    m_restoreDefaults->setGeometry(du.Rect(7, 154, 80, 14));
    connect(m_restoreDefaults, &QPushButton::clicked, this, &ClSettingsGeneralPage::OnRestoreDefaults);
}

void ClSettingsGeneralPage::CreateMethodGroup()
{
    const ClDialogUnits du(font());
    (new QGroupBox(tr("Comparison Method"), this))->setGeometry(GroupBoxRect(du, 7, 7, 221, 67));
    m_methods = new QButtonGroup(this);
    const struct {
        const char* text;
        int method;
        int y;
        int width;
    } buttons[] = {
        {"&CRC (Fastest)", kMethodCrcFastest, 22, 61},
        {"&MD5 (Fast and accurate)", kMethodMd5, 36, 95},
        {"&Binary (Slow but most accurate)", kMethodBinary, 50, 118},
    };
    for (const auto& button : buttons) {
        auto* radio = new QRadioButton(tr(button.text), this);
        du.Place(radio, 30, button.y, button.width, 10);
        // The id comes from the method's place in kOfferedMethods, not from this table's order, so
        // MethodChoice and ChoiceToComparisonMethod agree.
        m_methods->addButton(radio, ComparisonMethodToChoice(button.method));
    }
}

void ClSettingsGeneralPage::CreateReportGroup()
{
    const ClDialogUnits du(font());
    (new QGroupBox(tr("Reports"), this))->setGeometry(GroupBoxRect(du, 7, 79, 221, 40));
    auto* pathLabel = new QLabel(tr("&Path:"), this);
    du.Place(pathLabel, 13, 88, 19, 8);
    m_reportDirEdit = new QLineEdit(this);
    // The path changes only through ShowReportDir, which keeps the text and m_reportDir in step.
    m_reportDirEdit->setReadOnly(true);
    m_reportDirEdit->setGeometry(du.Rect(12, 97, 194, 14));
    pathLabel->setBuddy(m_reportDirEdit);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_browse->setAccessibleName(tr("Browse"));
    m_browse->setGeometry(du.Rect(210, 97, 15, 14));
    connect(m_browse, &QPushButton::clicked, this, &ClSettingsGeneralPage::OnBrowseReportDir);
}

QAbstractButton* ClSettingsGeneralPage::MethodButton(int choice) const
{
    return m_methods->button(choice);
}

void ClSettingsGeneralPage::CheckMethodButton(int choice)
{
    if (QAbstractButton* button = m_methods->button(choice)) {
        button->setChecked(true);
        return;
    }
    // No button for the choice: none is checked.
    m_methods->setExclusive(false);
    for (QAbstractButton* button : m_methods->buttons())
        button->setChecked(false);
    m_methods->setExclusive(true);
}

void ClSettingsGeneralPage::ShowValues(int methodChoice, const std::string& reportDir, bool showStatusBar)
{
    CheckMethodButton(methodChoice);
    ShowReportDir(reportDir);
    m_statusBarCheck->setChecked(showStatusBar);
}

void ClSettingsGeneralPage::ShowReportDir(const std::string& folder)
{
    m_reportDir = folder;
    m_reportDirEdit->setText(TextFromBytes(m_reportDir));
    // setText leaves the cursor at the end; moving it to 0 shows the start of a long path.
    m_reportDirEdit->setCursorPosition(0);
}

int ClSettingsGeneralPage::MethodChoice() const
{
    return m_methods->checkedId();
}

bool ClSettingsGeneralPage::ShowsStatusBar() const
{
    return m_statusBarCheck->isChecked();
}

void ClSettingsGeneralPage::OnRestoreDefaults()
{
    // Refills only the page's controls; nothing reaches the settings until OK.
    ShowValues(ComparisonMethodToChoice(kMethodCrcFastest), ClAppSettings::GetDefaultReportDir(), true);
}

void ClSettingsGeneralPage::OnBrowseReportDir()
{
    CFolderDialog dialog(m_reportDir, this);
    if (dialog.DoModal() != IDOK)
        return;
    // The chosen path goes through WithTrailingSeparator before it is shown and kept. Cancelling
    // above leaves the folder as it was.
    ShowReportDir(WithTrailingSeparator(dialog.GetFolderPath()));
}
