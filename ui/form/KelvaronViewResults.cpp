// The duplicate list's menu and what its commands do to the selected files.
// Every action uses the record's path bytes as the scan found them.
#include "ui/form/KelvaronViewForm.h"

#include "app/FileOperations.h"
#include "app/KelvaronDoc.h"
#include "ui/controls/BusyCursor.h"
#include "ui/dialogs/DesktopServices.h"
#include "ui/dialogs/FilePropertiesDlg.h"
#include "ui/controls/PlainMessageBox.h"
#include "ui/results/ResultsMenu.h"
#include "ui/results/ResultsView.h"

namespace {

// The main window disabled for as long as the object lives.
class ClWindowDisabled {
public:
    explicit ClWindowDisabled(QWidget* window) : m_window(window) { m_window->setEnabled(false); }
    ~ClWindowDisabled() { m_window->setEnabled(true); }
    ClWindowDisabled(const ClWindowDisabled&) = delete;
    ClWindowDisabled& operator=(const ClWindowDisabled&) = delete;

private:
    QWidget* m_window;
};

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
    if (m_doc.m_engine.m_runState.load() != kScanIdle)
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
    case kResultsShowInFolder: {
        const ClBusyCursor busy;
        for (const ClFileInfo* record : records)
            m_desktop->ShowInFolder(record->GetPath(), record->GetFolder());
        break;
    }
    case kResultsOpenTrash:
        m_desktop->OpenTrash();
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
        const ClBusyCursor busy;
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
        const ClBusyCursor busy;
        shown = paths.size() == 1 ? ShowFileProperties(paths.front(), this) : ShowFilesProperties(paths, this);
    }
    if (!shown)
        ShowPlainMessage(this, QStringLiteral("Unable to display properties for the selected file(s)"));
}

// Into the trash without a question (the trash can be undone). A file that
// is gone afterwards leaves the list; one still there (changed since the scan,
// or refused) keeps its row and its check mark.
void ClKelvaronView::RecycleSelected(const std::vector<ClFileInfo*>& records)
{
    ClFileOperationPaths paths;
    for (const ClFileInfo* record : records)
        paths.AddSource(*record);
    std::vector<bool> gone;
    {
        const ClWindowDisabled disabled(window());
        gone = DeleteFilesWithShell(paths, false);
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (i < gone.size() && gone[i])
            m_doc.RemoveFile(records[i]);
        m_doc.SetModifiedFlag();
    }
    m_doc.UpdateAllViews(nullptr);
}
