#pragma once
// The settings sheet: one page, "General", and OK and Cancel only. OK stores the
// page's values in the settings, shows or hides the status bar at once and
// saves every setting; Cancel stores nothing.

#include <QDialog>

#include <functional>

class ClAppSettings;
class ClSettingsGeneralPage;
class QPushButton;

// How the sheet reaches the main window's status bar; both empty when there is
// none (the check box then stays on and OK touches no window).
struct ClStatusBarAccess {
    std::function<bool()> isVisible;
    std::function<void(bool show)> show;
};

// Tells the last failed save of the settings file in a plain message box over
// `parent` (none: a window of its own), naming the file and the reason, unless
// this run told that reason already. A settings file that could not be read at
// start is left alone untold: the user heard of it then.
void TellSettingsSaveFailure(const ClAppSettings& settings, QWidget* parent);
// Saves every setting and tells a failure as above. True when the file was written.
bool SaveSettingsOrTell(const ClAppSettings& settings, QWidget* parent);

class ClSettingsDlg : public QDialog {
    Q_OBJECT
public:
    ClSettingsDlg(ClAppSettings& settings, QWidget* parent, ClStatusBarAccess statusBar = {});

    ClSettingsGeneralPage& Page() const { return *m_page; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }

    // Stores the page's values, applies the status bar and saves every setting.
    void accept() override;

private:
    void CreateControls();
    // Shows the settings' values on the page.
    void OnInitDialog();
    void StoreSettings();

    ClAppSettings& m_settings;
    ClStatusBarAccess m_statusBar;
    ClSettingsGeneralPage* m_page = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
