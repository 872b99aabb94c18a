// What the document asks of the user through the main window: message boxes,
// file and folder dialogs, the modal dialogs, opening a file, the wait cursor.

#include "ui/frame/MainFrame.h"

#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/ScreenFit.h"
#include "ui/controls/TextBytes.h"
#include "ui/desktop/DesktopServices.h"
#include "ui/dialogs/AutoSelectDlg.h"
#include "ui/dialogs/FolderDialog.h"
#include "ui/dialogs/SettingsDlg.h"
#include "ui/dialogs/UpdateManagerDlg.h"
#include "ui/form/KelvaronView.h"
#include "ui/frame/RibbonStatusBar.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace {

// "Label (*.ext)|*.ext||" as Qt writes it: "Label (*.ext)", one per line of ";;".
QString ToQtFilter(const std::string& filter)
{
    const QStringList parts = TextFromBytes(filter).split(u'|');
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

// The button Enter gives: No under MB_DEFBUTTON2 in a box that has it, else
// the box's own choice (its first button).
QMessageBox::StandardButton DefaultButton(unsigned type)
{
    const bool hasNo = (BoxButtons(type) & QMessageBox::No) != 0;
    return (type & MB_DEFBUTTON2) != 0 && hasNo ? QMessageBox::No : QMessageBox::NoButton;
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
    dialog.setDefaultSuffix(TextFromBytes(request.defaultExtension));
    if (!request.initialFolder.empty())
        dialog.setDirectory(TextFromBytes(request.initialFolder));
    if (!request.fileName.empty())
        dialog.selectFile(TextFromBytes(request.fileName));
    dialog.resize(OpeningSize(dialog, dialog.size()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return BytesFromText(dialog.selectedFiles().first());
}

} // namespace

int ClMainFrame::ShowMessageBox(const std::string& text, unsigned type)
{
    // The text often holds file names and error texts: shown as plain text.
    const QString shown = TextFromBytes(text);
    return ToAnswer(
        ShowPlainMessage(isVisible() ? this : nullptr, shown, BoxIcon(type), BoxButtons(type), DefaultButton(type)));
}

std::optional<std::string> ClMainFrame::AskSaveFileName(const ClFileDialogRequest& request)
{
    QFileDialog dialog(this, TextFromBytes(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.overwritePrompt);
    return RunFileDialog(dialog, request);
}

std::optional<std::string> ClMainFrame::AskOpenFileName(const ClFileDialogRequest& request)
{
    QFileDialog dialog(this, TextFromBytes(request.title));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return RunFileDialog(dialog, request);
}

std::optional<std::string> ClMainFrame::AskFolder(const std::string& startFolder)
{
    CFolderDialog dialog(startFolder, this);
    if (dialog.DoModal() != IDOK || dialog.GetFolderPath().empty())
        return std::nullopt;
    return dialog.GetFolderPath();
}

int ClMainFrame::RunAutoSelectDialog(ClAutoSelectionRules& rules)
{
    ClAutoSelectDlg dialog(rules, this);
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int ClMainFrame::RunSettingsDialog()
{
    // The sheet shows and hides the status bar at once.
    ClStatusBarAccess statusBar{[this] { return !m_statusBar->isHidden(); },
                                [this](bool show) { m_statusBar->setVisible(show); }};
    ClSettingsDlg dialog(m_settings, this, std::move(statusBar));
    return dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

int ClMainFrame::RunUpdateManagerDialog()
{
    return RunUpdateDialog(false);
}

int ClMainFrame::RunUpdateDialog(bool automatic)
{
    m_updateDialogOpen = true;
    ClUpdateManagerDlg dialog(m_updateChecker, m_settings, automatic, this);
    const int answer = dialog.exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    m_updateDialogOpen = false;
    return answer;
}

// Through the view's desktop services: the one launcher that hears how each
// opener ended, so a report without a viewer is told like any other file.
void ClMainFrame::OpenFileInNotepad(const std::string& path)
{
    m_view->GetDesktop().OpenFile(path);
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
