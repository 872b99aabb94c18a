#pragma once
// The properties of one file or of several: name, folder, size, times, owner
// and permissions. For several files a value they share is shown once, a
// value that differs says so, and the size is their total.

#include <QDialog>

#include <string>
#include <vector>

class QFormLayout;

class ClFilePropertiesDlg : public QDialog {
    Q_OBJECT
public:
    // Files that cannot be looked at are left out.
    ClFilePropertiesDlg(const std::vector<std::string>& paths, QWidget* parent = nullptr);

    // How many of the files could be looked at.
    int FileCount() const { return m_fileCount; }
    // The value shown for a label such as "Size:"; empty when there is none.
    QString Value(const QString& label) const;

    // The field that shows the value of a label such as "Folder:"; null when none.
    QWidget* Field(const QString& label) const;

private:
    void AddRow(const QString& label, const QString& value);
    void AddElidedRow(const QString& label, const QString& value);
    static int MinimumValueWidth(const QWidget& value);

    QFormLayout* m_rows;
    int m_fileCount = 0;
};

// Opens the properties of one file beside the main window; false when the
// file cannot be looked at.
bool ShowFileProperties(const std::string& path, QWidget* parent);
// One dialog for several files; false when none of them can be looked at.
bool ShowFilesProperties(const std::vector<std::string>& paths, QWidget* parent);
