// The duplicate list's menu and what its commands do to the selected files.
// Every action uses the record's path bytes as the scan found them.
#include "ui/form/KelvaronViewForm.h"

#include "app/FileOperations.h"
#include "app/KelvaronDoc.h"
#include "app/UserInterface.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/controls/TextBytes.h"
#include "ui/desktop/DesktopServices.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/results/ResultsMenu.h"
#include "ui/results/ResultsView.h"

namespace {

// True when the user agrees to the question asked before files go to the trash.
bool AskToRecycle(QWidget* parent, const ClRecycleQuestion& question)
{
    return ShowPlainMessage(parent, TextFromBytes(question.text), QMessageBox::Question,
                            QMessageBox::Yes | QMessageBox::No,
                            question.noByDefault ? QMessageBox::No : QMessageBox::Yes) == QMessageBox::Yes;
}

std::vector<ClDesktopServices::FileInFolder> FilesInTheirFolders(const std::vector<ClFileInfo*>& records)
{
    std::vector<ClDesktopServices::FileInFolder> files;
    files.reserve(records.size());
    for (const ClFileInfo* record : records)
        files.push_back({record->GetPath(), record->GetFolder()});
    return files;
}

} // namespace

void ClKelvaronView::OnRClickList(const QPoint& globalPos)
{
    const auto menu = BuildResultsMenu(!m_form->results->SelectedRecords().empty(), this);
    OnResultsCommand(ExecResultsMenu(*menu, globalPos));
}

// The selection is read after the menu has closed: the rows it named may have
// gone while it was open. Records a scan owns are never touched.
void ClKelvaronView::OnResultsCommand(unsigned id)
{
    if (!m_doc.IsIdle())
        return;
    const std::vector<ClFileInfo*> records = m_form->results->SelectedRecords();
    if (records.empty())
        return;
    switch (id) {
    case kResultsProperties: {
        std::vector<std::string> paths;
        for (const ClFileInfo* record : records)
            paths.push_back(record->GetPath());
        ShowProperties(paths);
        break;
    }
    case kResultsOpen:
        OpenSelected(records);
        break;
    case kResultsShowInFolder:
        // Each folder once, however many of its files are selected. The desktop
        // shows the busy pointer while it asks the bus for a file manager, the
        // one step that can take time; a message about folders that could not
        // be opened comes under the normal pointer.
        m_desktop->ShowInFolders(FilesInTheirFolders(records));
        break;
    case kResultsOpenTrash:
        m_desktop->OpenRecycleBin();
        break;
    case kResultsDelete:
        RecycleSelected(records);
        break;
    default:
        break;
    }
}

// The files go to the desktop's queue, which opens a few at a time and tells
// every failure in one message once it has settled; the wait cursor is gone by
// then, so that message never shows a busy pointer.
void ClKelvaronView::OpenSelected(const std::vector<ClFileInfo*>& records)
{
    std::vector<std::string> paths;
    {
        const ClWaitCursor wait(m_doc.Ui());
        paths.reserve(records.size());
        for (const ClFileInfo* record : records)
            paths.push_back(record->GetPath());
    }
    m_desktop->OpenFiles(paths);
}

void ClKelvaronView::ShowProperties(const std::vector<std::string>& paths)
{
    bool shown = false;
    {
        const ClWaitCursor wait(m_doc.Ui());
        shown = paths.size() == 1 ? ShowFileProperties(paths.front(), this) : ShowFilesProperties(paths, this);
    }
    if (!shown)
        ShowPlainMessage(this, QStringLiteral("Unable to display properties for the selected file(s)"));
}

// Into the trash once the user agreed, as the Recycle command sends the
// checked files. A file that is gone afterwards leaves the list; one still
// there (changed since the scan, or refused) keeps its row and its check mark,
// and the report names it with the reason.
void ClKelvaronView::RecycleSelected(const std::vector<ClFileInfo*>& records)
{
    const std::vector<const ClFileInfo*> chosen(records.begin(), records.end());
    if (!AskToRecycle(this, MakeRecycleQuestion(chosen, m_doc.m_engine.m_results)))
        return;
    std::string report;
    {
        const ClWaitCursor wait(m_doc.Ui());
        const ClMainWindowDisabled disabled(m_doc.Ui());
        report = m_doc.RecycleFiles(chosen);
    }
    m_doc.SetModifiedFlag();
    ShowPlainMessage(this, TextFromBytes(report));
}
