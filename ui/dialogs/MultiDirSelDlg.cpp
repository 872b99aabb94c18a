#include "ui/dialogs/MultiDirSelDlg.h"

#include "engine/TextHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/dialogs/FolderDialog.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

std::string ParentFolderForNextStart(const std::string& folder)
{
    const auto last = folder.find_last_not_of('/');
    if (last == std::string::npos)
        return folder.empty() ? folder : "/";
    const std::string trimmed = folder.substr(0, last + 1);
    const auto cut = trimmed.rfind('/');
    if (cut == std::string::npos)
        return trimmed;
    return cut == 0 ? "/" : trimmed.substr(0, cut);
}

ClMultiDirSelDlg::ClMultiDirSelDlg(QWidget* parent)
    : QDialog(parent),
      m_model(new QFileSystemModel(this)),
      m_tree(new QTreeView(this)),
      m_list(new QTreeView(this)),
      m_edit(new QPlainTextEdit(this)),
      m_addSelection(new QPushButton("&Add Selection", this))
{
    setWindowTitle("Select Multiple Folders");
    setSizeGripEnabled(true);
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath("/");

    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setAccessibleName("Folders");

    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->hideColumn(1);
    m_list->setAccessibleName("Subfolders");

    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setTabChangesFocus(true);
    m_edit->setAccessibleName("Chosen folders");
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ClMultiDirSelDlg::OnTreeFolderChanged);
    connect(m_addSelection, &QPushButton::clicked, this, &ClMultiDirSelDlg::OnAddSelection);
    // The model reads folders in the background: the chosen folder comes into
    // view once its parents are read and sorted. (Each read folder is sorted
    // later on its own, which moves the rows again.)
    const auto scrollToCurrent = [this] {
        QMetaObject::invokeMethod(
            this, [this] { m_tree->scrollTo(m_tree->currentIndex(), QAbstractItemView::PositionAtCenter); },
            Qt::QueuedConnection);
    };
    connect(m_model, &QFileSystemModel::directoryLoaded, this, scrollToCurrent);
    connect(m_model, &QFileSystemModel::layoutChanged, this, scrollToCurrent);
    MakeLayout();
}

void ClMultiDirSelDlg::MakeLayout()
{
    // The dialog's design in dialog units; the positioner keeps the controls
    // anchored as the dialog grows: the tree grows in height, the list in both
    // directions, the text in width (moving down), the buttons follow the corner.
    const ClDialogUnits units(font());
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    connect(ok, &QPushButton::clicked, this, &ClMultiDirSelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ClMultiDirSelDlg::reject);
    ok->setDefault(true);
    m_addSelection->setAutoDefault(false);
    cancel->setAutoDefault(false);
    resize(units.Rect(0, 0, 441, 250).size());
    m_tree->setGeometry(units.Rect(7, 7, 135, 216));
    m_list->setGeometry(units.Rect(148, 7, 286, 95));
    m_addSelection->setGeometry(units.Rect(371, 105, 63, 14));
    m_edit->setGeometry(units.Rect(148, 123, 286, 101));
    ok->setGeometry(units.Rect(329, 229, 50, 14));
    cancel->setGeometry(units.Rect(384, 229, 50, 14));
    m_positioner.SetParent(this);
    m_positioner.SetDesignSize(size());
    m_positioner.UpdateParentSize();
    m_positioner.AddControl(m_tree, ClControlPos::kStretchHeight);
    m_positioner.AddControl(m_list, ClControlPos::kStretchWidth | ClControlPos::kStretchHeight);
    m_positioner.AddControl(m_edit, ClControlPos::kMoveDown | ClControlPos::kStretchWidth);
    for (QWidget* button :
         {static_cast<QWidget*>(m_addSelection), static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel)})
        m_positioner.AddControl(button, ClControlPos::kMoveRight | ClControlPos::kMoveDown);
    setMinimumSize(size());
    setTabOrder(m_tree, m_list);
    setTabOrder(m_list, m_addSelection);
    setTabOrder(m_addSelection, m_edit);
    setTabOrder(m_edit, ok);
    setTabOrder(ok, cancel);
}

void ClMultiDirSelDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_positioner.MoveControls();
}

void ClMultiDirSelDlg::SetFolderText(const std::string& text)
{
    m_edit->setPlainText(QString::fromStdString(text));
}

std::string ClMultiDirSelDlg::GetFolderText() const
{
    return m_edit->toPlainText().toStdString();
}

void ClMultiDirSelDlg::SetCurrentFolder(const std::string& folder)
{
    m_currentFolder = folder;
}

void ClMultiDirSelDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ShowCurrentFolder();
}

void ClMultiDirSelDlg::ShowCurrentFolder()
{
    const std::string start = NearestExistingFolder(m_currentFolder.empty() ? "/" : m_currentFolder);
    const QModelIndex index = m_model->index(ToQt(start));
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_list->setRootIndex(index);
}

void ClMultiDirSelDlg::OnTreeFolderChanged()
{
    const QModelIndex folder = m_tree->currentIndex();
    m_list->clearSelection();
    m_list->setRootIndex(folder);
    m_model->fetchMore(folder);
}

void ClMultiDirSelDlg::OnAddSelection()
{
    std::string added;
    QModelIndexList chosen = m_list->selectionModel()->selectedRows();
    std::sort(chosen.begin(), chosen.end(),
              [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : chosen) {
        const std::string path = FromQt(m_model->filePath(index));
        if (path.empty())
            continue;
        added += path + "\n";
        m_currentFolder = path;
    }
    const std::string text = TrimLeft(Trim(GetFolderText()) + "\n" + added);
    m_edit->setPlainText(QString::fromStdString(text));
    m_edit->moveCursor(QTextCursor::End);
}

void ClMultiDirSelDlg::accept()
{
    m_currentFolder = ParentFolderForNextStart(m_currentFolder);
    QDialog::accept();
}
