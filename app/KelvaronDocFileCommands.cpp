// What the user does with a finished result list: export it, and delete,
// recycle or move the checked files.

#include "app/KelvaronDoc.h"

#include "app/AppSettings.h"
#include "app/FileOperations.h"
#include "app/UserInterface.h"
#include "engine/PathHelpers.h"
#include "engine/TextHelpers.h"
#include "platform/Process.h"
#include "platform/WholeFile.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* kDeleteWarning = "WARNING!\n"
                                       "You are about the delete the checked files PERMANENTLY!\n\n"
                                       "Are you sure?";
// Linux has no drive letters: the root folder stands where the system drive did.
constexpr const char* kDefaultMoveFolder = "/";

ClFileDialogRequest MakeExportRequest(const std::string& initialFolder)
{
    ClFileDialogRequest request;
    request.title = "Export Duplicate File List";
    request.defaultExtension = "txt";
    request.filter = "Text Files (*.txt)|*.txt||";
    request.initialFolder = initialFolder;
    request.overwritePrompt = true;
    return request;
}

// Every listed path, one per line.
std::string FileListText(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::string text;
    for (const auto& record : results)
        text.append(record->Path()).push_back('\n');
    return text;
}

std::vector<const ClFileInfo*> CheckedRecords(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::vector<const ClFileInfo*> checked;
    for (const auto& record : results) {
        if (record->m_checked)
            checked.push_back(record.get());
    }
    return checked;
}

ClFileOperationPaths PathsOf(const std::vector<const ClFileInfo*>& records)
{
    ClFileOperationPaths paths;
    for (const ClFileInfo* record : records)
        paths.AddSource(*record);
    return paths;
}

// The groups the user meant to keep a copy of (they left a file unchecked)
// whose unchecked files are all gone or changed since the scan: deleting their
// checked files could remove the last copy of the content.
std::unordered_set<std::int32_t> GroupsWithoutKeptCopy(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::unordered_map<std::int32_t, bool> keptCopyFound;
    for (const auto& record : results) {
        if (record->m_checked || record->m_group == 0)
            continue;
        bool& found = keptCopyFound[record->m_group];
        if (!found)
            found = IsStillAsScanned(MakeSource(*record));
    }
    std::unordered_set<std::int32_t> groups;
    for (const auto& [group, found] : keptCopyFound)
        if (!found)
            groups.insert(group);
    return groups;
}

std::vector<const ClFileInfo*> WithoutGroups(const std::vector<const ClFileInfo*>& records,
                                             const std::unordered_set<std::int32_t>& groups)
{
    std::vector<const ClFileInfo*> kept;
    std::copy_if(records.begin(), records.end(), std::back_inserter(kept),
                 [&groups](const ClFileInfo* record) { return !groups.contains(record->m_group); });
    return kept;
}

std::unordered_set<const ClFileInfo*> GoneRecords(const std::vector<const ClFileInfo*>& records,
                                                  const std::vector<bool>& gone)
{
    std::unordered_set<const ClFileInfo*> goneRecords;
    for (std::size_t i = 0; i < records.size() && i < gone.size(); ++i)
        if (gone[i])
            goneRecords.insert(records[i]);
    return goneRecords;
}

} // namespace

void ClKelvaronDoc::OnExportList()
{
    if (!m_ui)
        return;
    ClWaitCursor wait(*m_ui);
    ClAppSettings& settings = GetAppSettings();
    const auto path = m_ui->AskSaveFileName(MakeExportRequest(settings.GetExportDir()));
    if (!path)
        return;
    // Written whole or not at all: a full disk leaves no half list behind.
    int error = 0;
    if (WriteFileReplacing(*path, FileListText(m_engine.m_results), error))
        m_ui->MessageBox("Successfully exported the duplicate files list", MB_OK);
    else
        m_ui->MessageBox(FormatText("Unable to export the duplicate files list to %s.\n%s", path->c_str(),
                                    SystemErrorText(error).c_str()),
                         MB_OK | MB_ICONWARNING);
    settings.SetExportDir(GetFileFolderPrefix(*path));
}

void ClKelvaronDoc::OnDeletePermanently()
{
    if (!m_ui || m_ui->MessageBox(kDeleteWarning, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
        return;
    DeleteCheckedFiles(true);
}

void ClKelvaronDoc::OnDeleteRecycle()
{
    if (m_ui)
        DeleteCheckedFiles(false);
}

void ClKelvaronDoc::DeleteCheckedFiles(bool permanently)
{
    ClWaitCursor wait(*m_ui);
    ClMainWindowDisabled disabled(*m_ui);
    const std::vector<const ClFileInfo*> checked = CheckedRecords(m_engine.m_results);
    if (checked.empty())
        return;
    // A group whose kept copies are all gone keeps its checked files too.
    const std::vector<const ClFileInfo*> toDelete = WithoutGroups(checked, GroupsWithoutKeptCopy(m_engine.m_results));
    const std::vector<bool> gone = DeleteFilesWithShell(PathsOf(toDelete), permanently);
    RemoveGoneFilesAndReport(checked.size(), GoneRecords(toDelete, gone), FormatDeleteCounts);
}

void ClKelvaronDoc::OnDeleteMove()
{
    if (!m_ui)
        return;
    ClAppSettings& settings = GetAppSettings();
    const auto chosen = m_ui->AskFolder(settings.ReadProfileString("LastMoveDir", kDefaultMoveFolder));
    if (!chosen || chosen->empty())
        return;
    const std::string destinationRoot = WithTrailingSeparator(*chosen);
    settings.WriteProfileString("LastMoveDir", destinationRoot);

    ClWaitCursor wait(*m_ui);
    ClMainWindowDisabled disabled(*m_ui);
    const std::vector<const ClFileInfo*> checked = CheckedRecords(m_engine.m_results);
    if (checked.empty())
        return;
    ClFileOperationPaths paths = PathsOf(checked);
    for (const ClFileOperationSource& source : paths.m_sources)
        paths.m_targets.push_back(MakeMoveTarget(destinationRoot, source.path));
    const std::vector<bool> gone = MoveFilesWithShell(paths);
    RemoveGoneFilesAndReport(checked.size(), GoneRecords(checked, gone), FormatMoveCounts);
}

void ClKelvaronDoc::RemoveGoneFilesAndReport(std::size_t collected, const std::unordered_set<const ClFileInfo*>& gone,
                                             ClCountsFormatter formatCounts)
{
    // A record goes only when the operation found its file gone.
    std::erase_if(m_engine.m_results,
                  [&gone](const std::unique_ptr<ClFileInfo>& record) { return gone.contains(record.get()); });
    UpdateAllViews(nullptr);
    const std::string counts = formatCounts(collected, gone.size(), collected - gone.size());
    UpdateAllViews(nullptr);
    m_ui->MessageBox(counts, MB_OK);
}
