#pragma once
// The "General" page of the settings sheet: the comparison method, the report
// folder and whether the status bar shows. The page only holds the values; the
// sheet reads them into the settings on OK.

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

    // Moves the values into the controls (false) or back from them (true).
    void UpdateData(bool saveAndValidate);

    // 0 CRC, 1 MD5, 2 binary; -1 when none is checked.
    int m_methodChoice = 0;
    // Kept as the file system's bytes; the edit shows it and cannot change it.
    std::string m_reportDir;
    bool m_showStatusBar = true;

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

    QButtonGroup* m_methods = nullptr;
    QLineEdit* m_reportDirEdit = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_statusBarCheck = nullptr;
    QPushButton* m_restoreDefaults = nullptr;
};
