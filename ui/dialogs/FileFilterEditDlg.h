#pragma once
// "Add Filter" / "Edit Filter": a filter's name and its masks. OK hands back
// both trimmed, with line breaks in the masks turned into ";" separators; a
// mask text that holds no mask (blank, or separators only) is refused with a
// message and the dialog stays open.

#include <QDialog>

#include <string>

class QLineEdit;
class QPlainTextEdit;

class ClFileFilterEditDlg : public QDialog {
    Q_OBJECT
public:
    explicit ClFileFilterEditDlg(QWidget* parent = nullptr);

    // Set before exec(): the caption (also an empty one) and the two texts.
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    void SetName(const std::string& name);
    void SetFilterText(const std::string& text);
    // After OK: the trimmed texts.
    std::string GetName() const { return m_name; }
    std::string GetFilterText() const { return m_filterText; }

    // The masks as the field shows them now, as typed.
    QString FilterText() const;

    QLineEdit* NameEdit() const { return m_nameEdit; }
    QPlainTextEdit* FilterEdit() const { return m_filterEdit; }

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeControls();

    QLineEdit* m_nameEdit;
    QPlainTextEdit* m_filterEdit;
    std::string m_name;
    std::string m_filterText;
};

// Line breaks (LF, CR or both) become ";", then blanks at both ends go.
std::string FilterTextFromEdit(const std::string& text);
