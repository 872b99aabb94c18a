#include "ui/dialogs/MultiDirSelDlg.h"

#include "engine/TextHelpers.h"
#include "ui/controls/DialogUnits.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"
#include "ui/dialogs/FolderDialog.h"

#include <QAbstractFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <iterator>
#include <string_view>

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

namespace {

// Cells that ask for a blank after their text, so that a column sized to its
// widest text keeps it apart from the next column.
class ClGapAfterTextDelegate : public QStyledItemDelegate {
public:
    ClGapAfterTextDelegate(int gap, QObject* parent) : QStyledItemDelegate(parent), m_gap(gap) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return QStyledItemDelegate::sizeHint(option, index) + QSize(m_gap, 0);
    }

private:
    int m_gap;
};

// The folders of the file system, whose "Name" heading begins where the
// names do. Qt moves the heading right by a folder icon's width so that it
// stands over names that follow an icon; where the desktop gives folders no
// icon, the names begin at the column's edge and so does the heading.
class ClFolderModel : public QFileSystemModel {
public:
    using QFileSystemModel::QFileSystemModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DecorationRole && !FoldersHaveIcons())
            return {};
        return QFileSystemModel::headerData(section, orientation, role);
    }

private:
    bool FoldersHaveIcons() const
    {
        const QAbstractFileIconProvider* icons = iconProvider();
        return icons && !icons->icon(QAbstractFileIconProvider::Folder).isNull();
    }
};

} // namespace

ClMultiDirSelDlg::ClMultiDirSelDlg(QWidget* parent)
    : QDialog(parent),
      m_model(new ClFolderModel(this)),
      m_tree(new QTreeView(this)),
      m_list(new QTreeView(this)),
      m_edit(new QPlainTextEdit(this)),
      m_addSelection(new QPushButton("&Add Selection", this))
{
    setWindowTitle("Select Multiple Folders");
    OnInitDialog();
    MakeLayout();
}

// The tree shows folders only, and the list the subfolders of the tree's
// folder. The starting folder is set after construction: showEvent opens it.
void ClMultiDirSelDlg::OnInitDialog()
{
    m_model->setFilter(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setReadOnly(true);
    m_model->setRootPath("/");

    m_tree->setModel(m_model);
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->setHeaderHidden(true);
    // Every folder name is shown whole; the tree scrolls sideways to a long one.
    FitColumnsToContents(*m_tree->header());
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setAccessibleName("Folders");

    m_list->setModel(m_model);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->hideColumn(1);
    m_list->setItemDelegate(new ClGapAfterTextDelegate(ClDialogUnits(font()).X(4), m_list));
    FitColumnsToContents(*m_list->header());
    m_list->setAccessibleName("Subfolders");

    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setTabChangesFocus(true);
    m_edit->setAccessibleName("Chosen folders");
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ClMultiDirSelDlg::OnTreeFolderChanged);
    connect(m_addSelection, &QPushButton::clicked, this, &ClMultiDirSelDlg::OnAddSelection);
    FollowStartFolder();
}

// The model reads folders in the background and sorts each one later on its
// own, so the starting folder's row moves while its parents are read. It is
// brought back into view after each such move until it has been shown at its
// settled place once, or until the user scrolls, clicks or types in the tree:
// from then on the rows stay where the user sees them.
void ClMultiDirSelDlg::FollowStartFolder()
{
    connect(m_model, &QFileSystemModel::directoryLoaded, this, [this](const QString& folder) {
        m_loadedFolders.insert(folder);
        QueueScrollToStart();
    });
    connect(m_model, &QAbstractItemModel::rowsInserted, this, [this] { m_sortPending = true; });
    connect(m_model, &QAbstractItemModel::layoutChanged, this, [this] {
        m_sortPending = false;
        QueueScrollToStart();
    });
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);
    for (QScrollBar* bar : {m_tree->verticalScrollBar(), m_tree->horizontalScrollBar()}) {
        connect(bar, &QAbstractSlider::actionTriggered, this, [this] { m_followingStart = false; });
        connect(bar, &QAbstractSlider::sliderPressed, this, [this] { m_followingStart = false; });
    }
}

void ClMultiDirSelDlg::QueueScrollToStart()
{
    if (!m_followingStart)
        return;
    QMetaObject::invokeMethod(this, &ClMultiDirSelDlg::ScrollToStart, Qt::QueuedConnection);
}

void ClMultiDirSelDlg::ScrollToStart()
{
    if (!m_followingStart || !m_startFolder.isValid())
        return;
    m_tree->scrollTo(m_startFolder, QAbstractItemView::PositionAtCenter);
    ShowNameStart(m_startFolder);
    if (!m_sortPending && ParentsLoaded(m_startFolder) &&
        m_tree->viewport()->rect().intersects(m_tree->visualRect(m_startFolder)))
        m_followingStart = false;
}

// Qt centres a folder sideways as well, which cuts the names of the folders
// around it at the left. The tree stays at its left edge unless the folder's
// name would begin past the middle of the view; it then begins there.
void ClMultiDirSelDlg::ShowNameStart(const QModelIndex& folder)
{
    QScrollBar& sideways = *m_tree->horizontalScrollBar();
    const int nameStart = m_tree->visualRect(folder).left() + sideways.value();
    sideways.setValue(std::max(0, nameStart - m_tree->viewport()->width() / 2));
}

bool ClMultiDirSelDlg::ParentsLoaded(const QModelIndex& folder) const
{
    for (QModelIndex parent = folder.parent(); parent.isValid(); parent = parent.parent()) {
        if (!m_loadedFolders.contains(m_model->filePath(parent)))
            return false;
    }
    return true;
}

bool ClMultiDirSelDlg::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_followingStart = false;
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void ClMultiDirSelDlg::MakeLayout()
{
    // The dialog's design in dialog units; the positioner keeps the controls
    // anchored as the dialog is resized: the tree follows in height, the list
    // in both directions, the text in width (moving down), the buttons follow
    // the corner; the tree then takes its share of the width (OnSize). The
    // dialog may be smaller than its design, down to a size where the list
    // still shows a few rows, so it fits a small screen.
    const ClDialogUnits units(font());
    auto* ok = new QPushButton("OK", this);
    auto* cancel = new QPushButton("Cancel", this);
    connect(ok, &QPushButton::clicked, this, &ClMultiDirSelDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &ClMultiDirSelDlg::reject);
    ok->setDefault(true);
    m_addSelection->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_tree->setGeometry(units.Rect(7, 7, 135, 216));
    m_list->setGeometry(units.Rect(148, 7, 286, 95));
    m_treeDesignWidth = m_tree->width();
    m_listDesignWidth = m_list->width();
    m_columnGap = m_list->x() - m_tree->geometry().right() - 1;
    m_addSelection->setGeometry(units.Rect(371, 105, 63, 14));
    m_edit->setGeometry(units.Rect(148, 123, 286, 101));
    ok->setGeometry(units.Rect(329, 229, 50, 14));
    cancel->setGeometry(units.Rect(384, 229, 50, 14));
    constexpr int kCorner = ClControlPos::kMoveRight | ClControlPos::kMoveDown;
    AnchorDialog(*this, m_positioner, units.Rect(0, 0, 441, 250).size(), units.Rect(0, 0, 330, 200).size(),
                 {{m_tree, ClControlPos::kStretchHeight},
                  {m_list, ClControlPos::kStretchWidth | ClControlPos::kStretchHeight},
                  {m_edit, ClControlPos::kMoveDown | ClControlPos::kStretchWidth},
                  {m_addSelection, kCorner},
                  {ok, kCorner},
                  {cancel, kCorner}});
    setTabOrder(m_tree, m_list);
    setTabOrder(m_list, m_addSelection);
    setTabOrder(m_addSelection, m_edit);
    setTabOrder(m_edit, ok);
    setTabOrder(ok, cancel);
}

void ClMultiDirSelDlg::resizeEvent(QResizeEvent* event)
{
    OnSize(event);
}

void ClMultiDirSelDlg::OnSize(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_positioner.MoveControls();
    ShareWidthWithTree();
}

// The positioner stretches the list (and the text below it) by the whole
// change of width; the tree and the list then share the row in the
// proportion of their designs, so a wider dialog shows more of both.
void ClMultiDirSelDlg::ShareWidthWithTree()
{
    QRect tree = m_tree->geometry();
    const int row = m_list->geometry().right() + 1 - tree.left();
    tree.setWidth((row - m_columnGap) * m_treeDesignWidth / (m_treeDesignWidth + m_listDesignWidth));
    m_tree->setGeometry(tree);
    const int listLeft = tree.right() + 1 + m_columnGap;
    for (QWidget* control : {static_cast<QWidget*>(m_list), static_cast<QWidget*>(m_edit)}) {
        QRect place = control->geometry();
        place.setLeft(listLeft);
        control->setGeometry(place);
    }
}

namespace {

// Calls `each` with every line of `text` (without its "\n") in order.
template <typename Each>
void ForEachLine(std::string_view text, Each each)
{
    while (!text.empty()) {
        const auto end = text.find('\n');
        each(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
}

} // namespace

void ClMultiDirSelDlg::SetFolderText(const std::string& text)
{
    m_givenBytes.clear();
    ForEachLine(text, [this](std::string_view line) {
        if (!IsUtf8(line))
            m_givenBytes.emplace(TextFromBytes(line).trimmed(), std::string(line));
    });
    m_edit->setPlainText(TextFromBytes(text));
}

std::string ClMultiDirSelDlg::ShownText() const
{
    return BytesFromText(m_edit->toPlainText());
}

// A line left as it was shown (blanks around it aside) goes back as the bytes
// it was given as; the n-th such line of one look takes the n-th given line of
// that look.
std::string ClMultiDirSelDlg::GetFolderText() const
{
    const std::string shown = ShownText();
    if (m_givenBytes.empty())
        return shown;
    std::map<QString, int> used;
    std::string text;
    ForEachLine(shown, [&](std::string_view line) {
        const QString look = TextFromBytes(line).trimmed();
        const auto [first, last] = m_givenBytes.equal_range(look);
        const int n = used[look]++;
        if (std::distance(first, last) > n)
            text += std::next(first, n)->second;
        else
            text += line;
        text += '\n';
    });
    // The edit's text ends without a line end when its last line does.
    if (!shown.empty() && shown.back() != '\n')
        text.pop_back();
    return text;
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
    const std::string start = NearestShowableFolder(m_currentFolder.empty() ? "/" : m_currentFolder);
    const QModelIndex index = m_model->index(TextFromBytes(start));
    if (!index.isValid())
        return;
    m_tree->setCurrentIndex(index);
    m_tree->scrollTo(index);
    m_list->setRootIndex(index);
    m_startFolder = index;
    m_followingStart = true;
    QueueScrollToStart();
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
        const std::string path = BytesFromText(m_model->filePath(index));
        if (path.empty())
            continue;
        added += path + "\n";
        m_currentFolder = path;
    }
    const std::string text = TrimLeft(Trim(ShownText()) + "\n" + added);
    m_edit->setPlainText(TextFromBytes(text));
    m_edit->moveCursor(QTextCursor::End);
}

void ClMultiDirSelDlg::accept()
{
    m_currentFolder = ParentFolderForNextStart(m_currentFolder);
    QDialog::accept();
}
