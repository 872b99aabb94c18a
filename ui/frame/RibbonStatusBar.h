#pragma once
// The two-pane status bar: "Ready." (or the prompt of the command under the
// mouse) on the left, the product name and version on the right. The first
// information text, a scan's status line, replaces both panes for the rest of
// the run; prompts never cover it. No text widens the window: what does not fit
// is elided, the whole text then in the pane's tooltip.

#include <QStatusBar>

class ClElidedLabel;
class QLabel;

class ClRibbonStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit ClRibbonStatusBar(QWidget* parent = nullptr);

    // Shows the text across the whole bar from now on.
    void SetInformation(const QString& text);
    bool IsInformationMode() const { return m_informationMode; }
    // The command prompt in the left pane; empty brings back "Ready.". Ignored
    // once the bar shows information.
    void ShowPrompt(const QString& prompt);

    QString ReadyText() const;
    QString VersionText() const;
    QString InformationText() const;

private:
    ClElidedLabel* m_ready = nullptr;
    QLabel* m_version = nullptr;
    ClElidedLabel* m_information = nullptr;
    bool m_informationMode = false;
};

// "Kelvaron v" + the built-in version, blanks trimmed.
QString ProductVersionLine();
