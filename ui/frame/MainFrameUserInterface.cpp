// What the document asks of the user through the main window: message boxes,
// file and folder dialogs, the modal dialogs, the wait cursor.

#include "ui/frame/MainFrame.h"

#include "app/ProductInfo.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

QString FromBytes(const std::string& bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

std::string ToBytes(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

// "Label (*.ext)|*.ext||" as Qt writes it: "Label (*.ext)", one per line of ";;".
QString ToQtFilter(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            continue;
        filters << (parts[i].contains(u'(') ? parts[i] : parts[i] + QStringLiteral(" (") + parts[i + 1] + u')');
    }
    return filters.join(QStringLiteral(";;"));
}

QMessageBox::Icon BoxIcon(unsigned type)
{
    switch (type & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONWARNING:
        return QMessageBox::Warning;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButtons BoxButtons(unsigned type)
{
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MB_YESNOCANCEL:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

int ToAnswer(int button)
{
    switch (button) {
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    default:
        return IDOK;
    }
}

std::optional<std::string> RunFileDialog(QFileDialog& dialog, const ClFileDialogRequest& request)
{
    dialog.setNameFilter(ToQtFilter(request.filter));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
    if (!request.initialFolder.empty())
        dialog.setDirectory(FromBytes(request.initialFolder));
    if (!request.fileName.empty())
        dialog.selectFile(FromBytes(request.fileName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ToBytes(dialog.selectedFiles().first());
}

} // namespace

int ClMainFrame::ShowMessageBox(const std::string& text, unsigned type)
{
    // The text often holds file names and error texts: shown as plain text.
    QMessageBox box(BoxIcon(type), QString::fromLatin1(kProductName), QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                    BoxButtons(type), isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText);
    return ToAnswer(box.exec());
}

std::optional<std::string> ClMainFrame::AskSaveFileName(const ClFileDialogRequest& request)
{
    QFileDialog dialog(this, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return RunFileDialog(dialog, request);
}

std::optional<std::string> ClMainFrame::AskOpenFileName(const ClFileDialogRequest& request)
{
    QFileDialog dialog(this, QString::fromStdString(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, request);
}

std::optional<std::string> ClMainFrame::AskFolder(const std::string& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Select Folder"), FromBytes(startFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return ToBytes(folder);
}

int ClMainFrame::RunAutoSelectDialog(ClAutoSelectionRules&)
{
    return IDCANCEL;
}

int ClMainFrame::RunSettingsDialog()
{
    return IDCANCEL;
}

int ClMainFrame::RunUpdateManagerDialog()
{
    return RunUpdateDialog(false);
}

int ClMainFrame::RunUpdateDialog(bool)
{
    m_updateDialogOpen = true;
    const int answer = IDCANCEL;
    m_updateDialogOpen = false;
    return answer;
}

void ClMainFrame::BeginWaitCursor()
{
    ++m_waitCursorDepth;
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

void ClMainFrame::EndWaitCursor()
{
    if (m_waitCursorDepth == 0)
        return;
    --m_waitCursorDepth;
    QApplication::restoreOverrideCursor();
}

void ClMainFrame::EnableMainWindow(bool enable)
{
    setEnabled(enable);
}
