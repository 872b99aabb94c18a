#pragma once
// The "General" page of the settings sheet: the comparison method, the report
// folder and whether the status bar shows. The sheet shows its values on the
// page when it opens and reads them back into the settings on OK.

#include <QWidget>

#include <string>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The radio button for a comparison method (engine/ComparisonMethods.h): 0 CRC,
// 1 MD5, 2 binary; CRC's for every method the page does not offer.
int ComparisonMethodToChoice(int method);
// The method a radio choice stores; the CRC default for anything else (-1 when
// no button is checked).
int ChoiceToComparisonMethod(int choice);

class ClSettingsGeneralPage : public QWidget {
    Q_OBJECT
public:
    explicit ClSettingsGeneralPage(QWidget* parent = nullptr);

    // Shows the values in the controls; `methodChoice` 0 CRC, 1 MD5, 2 binary.
    void ShowValues(int methodChoice, const std::string& reportDir, bool showStatusBar);
    // The checked method's choice; -1 when none is checked.
    int MethodChoice() const;
    std::string ReportDir() const { return m_reportDir; }
    bool ShowsStatusBar() const;

    QAbstractButton* MethodButton(int choice) const;
    QLineEdit* ReportDirEdit() const { return m_reportDirEdit; }
    QCheckBox* StatusBarCheck() const { return m_statusBarCheck; }
    QPushButton* BrowseButton() const { return m_browse; }
    QPushButton* RestoreDefaultsButton() const { return m_restoreDefaults; }

    void OnRestoreDefaults();
    void OnBrowseReportDir();

private:
    void CreateMethodGroup();
    void CreateReportGroup();
    void CheckMethodButton(int choice);
    void ShowReportDir(const std::string& folder);

    // Kept as the file system's bytes; the edit shows it and cannot change it.
    std::string m_reportDir;
    QButtonGroup* m_methods = nullptr;
    QLineEdit* m_reportDirEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_statusBarCheck = nullptr;
    QPushButton* m_restoreDefaults = nullptr;
};
