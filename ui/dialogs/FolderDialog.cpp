#include "ui/dialogs/FolderDialog.h"

#include "engine/MessageTarget.h"
#include "engine/TextHelpers.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeView>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::size_t kStatusLength = 35;
const char* const kTitle = "Current Selection";

} // namespace

std::string ShortenPathForStatus(const std::string& text)
{
    if (text.size() <= kStatusLength)
        return text;
    // At most the first 35 bytes, ending where a character ends.
    return text.substr(0, Utf8PrefixLength(text, kStatusLength)) + "...";
}

std::string NearestExistingFolder(const std::string& folder)
{
    if (folder.empty())
        return folder;
    std::error_code error;
    std::filesystem::path path(folder);
    while (!std::filesystem::is_directory(path, error)) {
        if (!path.has_relative_path())
            return "/";
        path = path.has_filename() ? path.parent_path() : path.parent_path().parent_path();
    }
    return path.string();
}

std::string NearestShowableFolder(const std::string& folder)
{
    // Qt lists no folder whose name is not UTF-8: such a folder opens at the
    // nearest folder above it that Qt can show.
    std::string shown = NearestExistingFolder(folder);
    while (!shown.empty() && shown != "/" && !IsUtf8(shown)) {
        const std::filesystem::path path(shown);
        shown = path.has_filename() ? path.parent_path().string() : path.parent_path().parent_path().string();
        if (shown.empty())
            shown = "/";
    }
    return shown;
}

void FitColumnsToContents(QHeaderView& header)
{
    header.setSectionResizeMode(QHeaderView::ResizeToContents);
    // A last column stretched to the view's edge could be narrower than its text.
    header.setStretchLastSection(false);
}

bool CFolderDialog::UsesWidgetDialog()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == "offscreen" || platform == "minimal")
        return true;
    // A bare X server (as in tests under Xvfb) has no desktop to ask.
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    return platform == "xcb" && (!desktop || !*desktop);
}

CFolderDialog::CFolderDialog(const std::string& initialFolder, QWidget* owner)
    : m_initialFolder(initialFolder), m_dialog(std::make_unique<QFileDialog>(owner, kTitle))
{
    m_dialog->setFileMode(QFileDialog::Directory);
    m_dialog->setOption(QFileDialog::ShowDirsOnly, true);
    m_dialog->setOption(QFileDialog::DontUseNativeDialog, UsesWidgetDialog());
    m_dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (!initialFolder.empty())
        m_dialog->setDirectory(TextFromBytes(NearestShowableFolder(initialFolder)));
    m_dialog->resize(OpeningSize(*m_dialog, m_dialog->size()));
    // Qt sizes the date column for a shorter date than it shows.
    if (QTreeView* list = DetailList())
        FitColumnsToContents(*list->header());
    QObject::connect(m_dialog.get(), &QFileDialog::currentChanged, m_dialog.get(),
                     [this](const QString& path) { OnSelChanged(path); });
    // Qt's own dialog tells of every move to another folder (into one, up,
    // back or forward) only through the model its list shows. The tests of
    // the status and of Choose fail should Qt's dialog ever be built otherwise.
    if (QTreeView* list = DetailList()) {
        if (const auto* shown = qobject_cast<const QFileSystemModel*>(list->model()))
            QObject::connect(shown, &QFileSystemModel::rootPathChanged, m_dialog.get(), [this] {
                // Back restores the former selection only once the folder is shown.
                QMetaObject::invokeMethod(m_dialog.get(), [this] { OnFolderChanged(); }, Qt::QueuedConnection);
            });
    }
}

CFolderDialog::~CFolderDialog()
{
    // Qt keeps the list's columns in the settings that every Qt program's
    // dialog reads: what goes there is widths, as a person sets them by hand,
    // and Qt's own stretched last column.
    if (QTreeView* list = DetailList()) {
        list->header()->setSectionResizeMode(QHeaderView::Interactive);
        list->header()->setStretchLastSection(true);
    }
}

QTreeView* CFolderDialog::DetailList() const
{
    return m_dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
}

QLineEdit* CFolderDialog::NameField() const
{
    return m_dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

void CFolderDialog::OnFolderChanged()
{
    // Qt keeps the name in the Directory field when the user goes to another
    // folder, where it names another folder than the status, or none, and
    // Choose goes grey. The field takes the name of the folder selected in the
    // folder now shown (Back selects the one selected there before); with none
    // it is emptied, and Qt then names the folder shown in it, as it does when
    // the user goes into a folder. Setting the field has Qt judge Choose anew,
    // also when the name is the one it held.
    QTreeView* list = DetailList();
    QLineEdit* field = NameField();
    if (list && field) {
        const QModelIndexList selected = list->selectionModel()->selectedRows();
        field->clear();
        if (!selected.isEmpty())
            field->setText(selected.front().data().toString());
    }
    OnSelChanged(m_dialog->selectedFiles().value(0));
}

int CFolderDialog::DoModal()
{
    m_folderPath = m_initialFolder;
    // The status names the folder the dialog opens at: a gone initial folder's nearest parent.
    OnSelChanged(QString());
    if (m_dialog->exec() != QDialog::Accepted)
        return IDCANCEL;
    const QStringList chosen = m_dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return IDCANCEL;
    m_folderPath = BytesFromText(chosen.front());
    return IDOK;
}

void CFolderDialog::OnSelChanged(const QString& path)
{
    // The title line shows the folder Choose would give, cut to fit: the one
    // under the cursor, else the one shown.
    const QString chosen = path.isEmpty() ? m_dialog->directory().absolutePath() : path;
    const std::string status = ShortenPathForStatus(BytesFromText(chosen));
    m_dialog->setWindowTitle(status.empty() ? QString(kTitle) : QString(kTitle) + ": " + TextFromBytes(status));
}
