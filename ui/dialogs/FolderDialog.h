#pragma once
// Asks for one folder: the desktop's own folder dialog where the desktop has
// one, Qt's own on the offscreen platform and on a bare X server. It opens at
// the initial folder, or at its nearest existing parent when it is gone. In
// Qt's own dialog the title line (the status) names the folder Choose gives,
// and Choose is enabled whenever that folder exists, also after the user goes
// up, back or forward.

#include <QString>

#include <memory>
#include <string>

class QFileDialog;
class QHeaderView;
class QLineEdit;
class QTreeView;
class QWidget;

class CFolderDialog {
public:
    // An empty initial folder opens at the dialog's default and gives an empty path.
    explicit CFolderDialog(const std::string& initialFolder = {}, QWidget* owner = nullptr);
    virtual ~CFolderDialog();
    CFolderDialog(const CFolderDialog&) = delete;
    CFolderDialog& operator=(const CFolderDialog&) = delete;

    // IDOK with the chosen folder, or IDCANCEL.
    virtual int DoModal();
    // The chosen folder as the file system names it; the initial folder until then.
    std::string GetFolderPath() const { return m_folderPath; }
    // The dialog itself, for a look before or while it runs.
    QFileDialog& Dialog() const { return *m_dialog; }

    // True where Qt's own dialog stands in for the desktop's.
    static bool UsesWidgetDialog();
    // Qt's own dialog's list of folders in its detail view; null in the desktop's.
    QTreeView* DetailList() const;

private:
    // The status names `path`, or the folder shown when `path` is empty.
    void OnSelChanged(const QString& path);
    // After a move to another folder: the Directory field, Choose and the
    // status agree on the folder chosen there.
    void OnFolderChanged();
    // Qt's own dialog's Directory field; null in the desktop's.
    QLineEdit* NameField() const;

    std::string m_initialFolder;
    std::string m_folderPath;
    std::unique_ptr<QFileDialog> m_dialog;
};

// Every column of a list of folders as wide as its widest text, the heading's
// included, also as folders are read: nothing is cut, and a list wider than
// its view scrolls.
void FitColumnsToContents(QHeaderView& header);

// Longer than 35 bytes: the first 35, less the part of a character cut in two, and "...".
std::string ShortenPathForStatus(const std::string& text);
// The folder itself when it exists, else its nearest existing parent ("/" at worst).
std::string NearestExistingFolder(const std::string& folder);
// As NearestExistingFolder, climbing on past folders whose names Qt cannot show.
std::string NearestShowableFolder(const std::string& folder);
