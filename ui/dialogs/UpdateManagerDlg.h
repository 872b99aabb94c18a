#pragma once
// The update manager: starts a check on the update checker's own thread and
// follows it from a one-second timer, so the window never waits for the
// network. Opened from the ribbon, or by the main window (automatic) when the
// start-up check found a newer version, which it then shows at once.

#include "ui/controls/ControlPos.h"

#include <QDialog>
#include <QTimer>

class ClAppSettings;
class ClHyperLink;
class ClUpdateChecker;
class ClUrlOpener;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

class ClUpdateManagerDlg : public QDialog {
    Q_OBJECT
public:
    // Clears the checker's notify flag: from now on no check announces itself.
    ClUpdateManagerDlg(ClUpdateChecker& checker, ClAppSettings& settings, bool automatic, QWidget* parent);

    // Closing while a check runs cancels it without waiting for it to end.
    void done(int result) override;

    void OnCheckForUpdates();
    void OnTimer();
    void OnAutoCheckClicked();

    QLabel* TextLabel() const { return m_text; }
    ClHyperLink* DownloadLink() const { return m_downloadLink; }
    QProgressBar* Progress() const { return m_progress; }
    QCheckBox* AutoCheck() const { return m_autoCheck; }
    QPushButton* CheckButton() const { return m_checkButton; }
    QPushButton* CloseButton() const { return m_closeButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void AnchorControls(QSize design, QWidget* banner);
    void OnInitDialog();
    void ShowChecking();
    void ShowResult();
    void ShowNewerVersion();
    QString NewerVersionText() const;

    ClUpdateChecker& m_checker;
    ClAppSettings& m_settings;
    QTimer m_timer;
    QProgressBar* m_progress = nullptr;
    QLabel* m_text = nullptr;
    ClHyperLink* m_downloadLink = nullptr;
    ClUrlOpener* m_linkOpener = nullptr;
    QCheckBox* m_autoCheck = nullptr;
    QPushButton* m_checkButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    bool m_checking = false;
    bool m_automatic = false;
    ClControlPos m_positioner;
};
