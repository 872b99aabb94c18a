/*
 * Shows the state of a shared update checker by reading its atomic flags (running, answered,
 * newer) and never waiting on them. A check starts from the button, or is already running when the
 * dialog opens. A one-second timer advances the progress bar while the check runs. Once it stops,
 * the timer shows the result a single time, guarded by m_checking. The layout is built in dialog
 * units and re-anchored on every resize, and closing stops the timer and cancels a running check.
 */
#include "ui/dialogs/UpdateManagerDlg.h"

#include "app/AppSettings.h"
#include "app/ProductInfo.h"
#include "app/UpdateChecker.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/HyperLink.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"
#include "ui/desktop/UrlOpener.h"
#include "ui/dialogs/DialogBanner.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <functional>

namespace {

constexpr int kTimerMs = 1000;
constexpr int kProgressSteps = 10;
constexpr const char* kCheckingText = "Checking for updates...";
constexpr const char* kIdleText = "Click on 'Check for Updates' to check if the an update is available.";
constexpr const char* kNoUpdateText = "No updates available...";
constexpr const char* kNoAnswerText = "Unable to check for updates...";

} // namespace

ClUpdateManagerDlg::ClUpdateManagerDlg(ClUpdateChecker& checker, ClAppSettings& settings, bool automatic,
                                       QWidget* parent)
    : QDialog(parent), m_checker(checker), m_settings(settings), m_automatic(automatic)
{
    m_checker.m_notify = 0;
    CreateControls();
    OnInitDialog();
}

void ClUpdateManagerDlg::CreateControls()
{
    const ClDialogUnits du(font());
    setWindowTitle(tr("Check for updates"));
    auto* banner = new ClDialogBanner(tr("Update Manager"), this);
    banner->setGeometry(du.Rect(0, 0, 122, 228));

    m_text = new QLabel(tr("Update Manager"), this);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setWordWrap(true);
    m_text->setGeometry(du.Rect(130, 7, 231, 54));
    m_linkOpener = new ClUrlOpener(this);
    m_downloadLink = new ClHyperLink(this);
    m_downloadLink->setGeometry(du.Rect(130, 81, 231, 14));
    // The link opens its address through the opener that the dialog owns.
    m_downloadLink->SetOpener(std::bind_front(&ClUrlOpener::Open, m_linkOpener));
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_progress->setGeometry(du.Rect(131, 163, 230, 14));
    m_autoCheck = new QCheckBox(tr("&Automatically check for updates at application startup"), this);
    du.Place(m_autoCheck, 131, 183, 188, 10);
    connect(m_autoCheck, &QCheckBox::clicked, this, &ClUpdateManagerDlg::OnAutoCheckClicked);

    m_checkButton = new QPushButton(tr("&Check for Updates"), this);
    m_checkButton->setGeometry(du.Rect(224, 207, 79, 14));
    connect(m_checkButton, &QPushButton::clicked, this, &ClUpdateManagerDlg::OnCheckForUpdates);
    m_closeButton = new QPushButton(tr("Close"), this);
    m_closeButton->setGeometry(du.Rect(311, 207, 50, 14));
    m_closeButton->setDefault(true);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::accept);
    m_closeButton->setFocus();
    AnchorControls(du.Rect(0, 0, 368, 228).size(), banner);
}

// The dialog may be smaller than its design, so it fits a small screen: the
// empty band above the progress bar gives up its height, the text and the bar
// their width (the text then wraps), down to the width the check box needs.
void ClUpdateManagerDlg::AnchorControls(QSize design, QWidget* banner)
{
    const ClDialogUnits du(font());
    // The floor width keeps the check box whole: with 7 units of 10 pixels and the box ending at
    // pixel 600, the width is at least 611 pixels, or 326 units if that is wider.
    const QSize smallest(std::max(du.X(326), m_autoCheck->geometry().right() + 1 + du.X(7)), du.Y(168));
    constexpr int kCorner = ClControlPos::kMoveRight | ClControlPos::kMoveDown;
    AnchorDialog(*this, m_positioner, design, smallest,
                 {{banner, ClControlPos::kStretchHeight},
                  {m_text, ClControlPos::kStretchWidth},
                  {m_progress, ClControlPos::kMoveDown | ClControlPos::kStretchWidth},
                  {m_autoCheck, ClControlPos::kMoveDown},
                  {m_checkButton, kCorner},
                  {m_closeButton, kCorner}});
}

void ClUpdateManagerDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_positioner.MoveControls();
}

void ClUpdateManagerDlg::OnInitDialog()
{
    m_downloadLink->hide();
    m_timer.setInterval(kTimerMs);
    connect(&m_timer, &QTimer::timeout, this, &ClUpdateManagerDlg::OnTimer);
    m_timer.start();
    m_autoCheck->setChecked(m_settings.m_enableAutoUpdate);
    m_progress->setRange(0, kProgressSteps);
    m_progress->setValue(0);
    // A check already under way, such as the start-up one, is followed as if it had started here;
    // m_checking makes the timer show its result when it ends.
    if (m_checker.m_running.load() != 0) {
        ShowChecking();
        m_progress->setValue(1);
    } else {
        m_text->setText(tr(kIdleText));
    }
    // Only the automatic opening shows a newer version at once; opened by hand, the dialog waits
    // for a check of its own.
    if (m_automatic && m_checker.m_newer.load() != 0)
        ShowNewerVersion();
}

void ClUpdateManagerDlg::ShowChecking()
{
    m_text->setText(tr(kCheckingText));
    m_checking = true;
}

void ClUpdateManagerDlg::OnCheckForUpdates()
{
    // One check at a time: a click while one runs does nothing.
    if (m_checker.m_running.load() != 0)
        return;
    // An earlier result's link stays hidden until this check's result is shown.
    m_downloadLink->hide();
    ShowChecking();
    m_checker.Start();
}

void ClUpdateManagerDlg::OnTimer()
{
    if (m_checker.m_running.load() != 0) {
        ShowChecking();
        // The bar climbs one step a second and wraps: 9, 10, then 0.
        m_progress->setValue(m_progress->value() >= kProgressSteps ? 0 : m_progress->value() + 1);
        return;
    }
    m_progress->setValue(0);
    // When no check was followed, the result is not shown again on every tick.
    if (!m_checking)
        return;
    m_checking = false;
    ShowResult();
}

void ClUpdateManagerDlg::ShowResult()
{
    // No answer is reported before the newer flag is read, so that flag counts only when the
    // server answered.
    if (m_checker.m_answered.load() == 0)
        m_text->setText(tr(kNoAnswerText));
    else if (m_checker.m_newer.load() != 0)
        ShowNewerVersion();
    else
        m_text->setText(tr(kNoUpdateText));
}

void ClUpdateManagerDlg::ShowNewerVersion()
{
    m_text->setText(NewerVersionText());
    const std::string address = m_settings.GetDownloadUrl();
    m_downloadLink->SetLinkText(TextFromBytes(address));
    m_downloadLink->SetURL(address);
    m_downloadLink->show();
}

QString ClUpdateManagerDlg::NewerVersionText() const
{
    const QString availablePrefix = QStringLiteral("Available Version: ");
    // The version comes from the server: long text is cut to the label's width.
    const QFontMetrics metrics(m_text->font());
    // Example: a 300-pixel label and a 110-pixel prefix leave 190 pixels for the version, which is
    // cut at the right with an ellipsis.
    const QString version = metrics.elidedText(TextFromBytes(m_checker.GetLatestVersion()), Qt::ElideRight,
                                               m_text->width() - metrics.horizontalAdvance(availablePrefix));
    return QStringLiteral("A newer version of ") + QString::fromLatin1(kProductName) +
        QStringLiteral(" is available\n") + QStringLiteral("Current Version: ") + TextFromBytes(GetProductVersion()) +
        QStringLiteral("\n") + availablePrefix + version + QStringLiteral("\n\n") +
        QStringLiteral("Please click on the link below to get the update.\n");
}

void ClUpdateManagerDlg::OnAutoCheckClicked()
{
    // Written into the settings at once, not when the dialog closes.
    m_settings.m_enableAutoUpdate = m_autoCheck->isChecked();
}

void ClUpdateManagerDlg::done(int result)
{
    // The timer stops first, so OnTimer cannot run during the close.
    m_timer.stop();
    // The check ends on its own thread; the window does not wait for it.
    if (m_checker.m_running.load() != 0)
        m_checker.Cancel();
    QDialog::done(result);
}
