#pragma once
// The About box: the program's version and build, the maker, and links to the
// support and help pages.

#include <QDialog>

class ClAppSettings;
class ClHyperLink;
class ClUrlOpener;
class QLabel;

// "Build: yyyy.mm.dd.hh.mm.ss" from the compiler's date ("Nov 19 2011") and time
// ("01:14:38"), read with the C locale so that every user sees the real build
// time; "Thu Oct 27 20:50:13 2011" when they cannot be read.
QString FormatBuildLine(const QString& compilerDate, const QString& compilerTime);

class ClAboutDlg : public QDialog {
    Q_OBJECT
public:
    // The links come from the program's settings, handed in by the opener.
    explicit ClAboutDlg(const ClAppSettings& settings, QWidget* parent = nullptr);

    QLabel* VersionLabel() const { return m_version; }
    QLabel* BuildLabel() const { return m_build; }
    ClHyperLink* SupportLink() const { return m_supportLink; }
    ClHyperLink* HelpLink() const { return m_helpLink; }
    // What opens both links in the browser.
    ClUrlOpener& LinkOpener() const { return *m_linkOpener; }

private:
    void CreateControls();
    void OnInitDialog(const ClAppSettings& settings);

    QLabel* m_version = nullptr;
    QLabel* m_build = nullptr;
    ClHyperLink* m_supportLink = nullptr;
    ClHyperLink* m_helpLink = nullptr;
    ClUrlOpener* m_linkOpener = nullptr;
};
