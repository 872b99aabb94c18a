#include "ui/dialogs/MultiDirSelDlg.h"

#include "engine/TextHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/dialogs/FolderDialog.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QGridLayout>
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
    : QDialog(parent), m_model(new QFileSystemModel(this)), m_tree(new QTreeView(this)), m_list(new QTreeView(this)),
      m_edit(new QPlainTextEdit(this)), m_addSelection(new QPushButton("&Add Selection", this))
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
    // view once its parents are read.
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this] { m_tree->scrollTo(m_tree->currentIndex()); });
    MakeLayout();
}

void ClMultiDirSelDlg::MakeLayout()
{
    const ClDialogUnits units(font());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ClMultiDirSelDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &ClMultiDirSelDlg::reject);
    m_addSelection->setAutoDefault(false);
    m_addSelection->setMinimumWidth(units.X(63));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    for (QAbstractButton* button : buttons->buttons())
        button->setMinimumWidth(units.X(50));

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(units.X(7), units.Y(7), units.X(7), units.Y(7));
    layout->setHorizontalSpacing(units.X(6));
    layout->setVerticalSpacing(units.Y(3));
    layout->addWidget(m_tree, 0, 0, 3, 1);
    layout->addWidget(m_list, 0, 1);
    layout->addWidget(m_addSelection, 1, 1, Qt::AlignRight);
    layout->addWidget(m_edit, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
    layout->setColumnStretch(0, 135);
    layout->setColumnStretch(1, 286);
    layout->setRowStretch(0, 95);
    layout->setRowStretch(2, 101);
    resize(units.X(441), units.Y(250));
    setTabOrder(m_tree, m_list);
    setTabOrder(m_list, m_addSelection);
    setTabOrder(m_addSelection, m_edit);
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
    std::sort(chosen.begin(), chosen.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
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
