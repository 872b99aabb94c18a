#include "ui/dialogs/FolderDialog.h"

#include "engine/MessageTarget.h"

#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>

namespace {

constexpr std::size_t kStatusLength = 35;
const char* const kTitle = "Current Selection";

} // namespace

std::string FromQt(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QString ToQt(const std::string& path)
{
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string ShortenPathForStatus(const std::string& text)
{
    if (text.size() <= kStatusLength)
        return text;
    return text.substr(0, kStatusLength) + "...";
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
        m_dialog->setDirectory(ToQt(NearestExistingFolder(initialFolder)));
    QObject::connect(m_dialog.get(), &QFileDialog::currentChanged, m_dialog.get(),
                     [this](const QString& path) { OnSelChanged(path); });
}

CFolderDialog::~CFolderDialog() = default;

int CFolderDialog::DoModal()
{
    m_folderPath = m_initialFolder;
    OnSelChanged(ToQt(m_initialFolder));
    if (m_dialog->exec() != QDialog::Accepted)
        return IDCANCEL;
    const QStringList chosen = m_dialog->selectedFiles();
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return IDCANCEL;
    m_folderPath = FromQt(chosen.front());
    return IDOK;
}

void CFolderDialog::OnSelChanged(const QString& path)
{
    // The title line shows the folder under the cursor, cut to fit.
    const std::string status = ShortenPathForStatus(FromQt(path));
    m_dialog->setWindowTitle(status.empty() ? QString(kTitle) : QString(kTitle) + ": " + ToQt(status));
}
