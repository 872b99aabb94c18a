#pragma once
// "Select Multiple Folders": a folder tree, the subfolders of the folder chosen
// in it, "Add Selection" that appends the selected subfolders to an editable
// text of folders (one per line), and a current folder the caller keeps as the
// next starting point.

#include "ui/controls/ControlPos.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QSet>
#include <QString>

#include <map>

#include <string>

class QFileSystemModel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

class ClMultiDirSelDlg : public QDialog {
    Q_OBJECT
public:
    explicit ClMultiDirSelDlg(QWidget* parent = nullptr);

    // Set before exec(), read after it. The text is shown as UTF-8; a line
    // whose bytes are not UTF-8 is shown with replacement characters and, as
    // long as the user leaves it as it was, read back with its own bytes.
    void SetFolderText(const std::string& text);
    std::string GetFolderText() const;
    void SetCurrentFolder(const std::string& folder);
    // After OK: the parent of the last folder added, or of the starting folder.
    std::string GetCurrentFolder() const { return m_currentFolder; }

    QTreeView* FolderTree() const { return m_tree; }
    QTreeView* FolderList() const { return m_list; }
    QPlainTextEdit* FolderEdit() const { return m_edit; }
    QPushButton* AddSelectionButton() const { return m_addSelection; }
    QFileSystemModel* Model() const { return m_model; }

    // Opens the tree and the list at the current folder; exec() does it too.
    void ShowCurrentFolder();
    void OnAddSelection();
    void accept() override;
    // True while the tree still brings the starting folder into view.
    bool IsFollowingStart() const { return m_followingStart; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dialog's resize: the controls follow their anchors, and the tree
    // and the list share the width in the proportion of their designs.
    void OnSize(QResizeEvent* event);
    void ShareWidthWithTree();
    void OnInitDialog();
    void MakeLayout();
    void OnTreeFolderChanged();
    void FollowStartFolder();
    void QueueScrollToStart();
    void ScrollToStart();
    // Scrolls the tree sideways so that the folder's name begins in view.
    void ShowNameStart(const QModelIndex& folder);
    // True when every folder above `folder` has been read.
    bool ParentsLoaded(const QModelIndex& folder) const;
    // The text as the edit holds it, UTF-8.
    std::string ShownText() const;

    QFileSystemModel* m_model;
    QTreeView* m_tree;
    QTreeView* m_list;
    QPlainTextEdit* m_edit;
    QPushButton* m_addSelection;
    std::string m_currentFolder;
    QPersistentModelIndex m_startFolder;
    QSet<QString> m_loadedFolders;
    bool m_sortPending = false;
    bool m_followingStart = false;
    // The given lines that UTF-8 cannot show, under the line shown for them,
    // in the order given (two names can show alike).
    std::multimap<QString, std::string> m_givenBytes;
    ClControlPos m_positioner;
    // The tree's and the list's design widths and the gap between them, in pixels.
    int m_treeDesignWidth = 0;
    int m_listDesignWidth = 0;
    int m_columnGap = 0;
};

// The folder above `folder`: "/a" for "/a/b/", "/" for "/data/" and for "/".
// A text without "/" is kept as it is.
std::string ParentFolderForNextStart(const std::string& folder);
