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

#include <unordered_map>
#include <unordered_set>

namespace {

constexpr const char* kDeleteWarning = "WARNING!\n"
                                       "You are about the delete the checked files PERMANENTLY!\n\n";
constexpr const char* kDeleteQuestion = "Are you sure?";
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

// Every listed path, one per line; a text file, so each line ends in CR LF
// as the reports' lines do.
std::string FileListText(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::string text;
    for (const auto& record : results)
        text.append(record->Path()).append("\r\n");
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

ClFileOperationPaths PathsOf(const std::vector<const ClFileInfo*>& records, const ClResolvedFolders& folders)
{
    ClFileOperationPaths paths;
    for (const ClFileInfo* record : records)
        paths.AddSource(*record, &folders);
    return paths;
}

// The groups the user meant to keep a copy of (they left a file of it out of
// `chosen`) whose other files are all gone or changed since the scan: deleting
// the chosen files could remove the last copy of the content.
std::unordered_set<std::int32_t> GroupsWithoutKeptCopy(const std::vector<const ClFileInfo*>& chosen,
                                                       const std::vector<std::unique_ptr<ClFileInfo>>& results,
                                                       const ClResolvedFolders& folders)
{
    const std::unordered_set<const ClFileInfo*> chosenSet(chosen.begin(), chosen.end());
    std::unordered_map<std::int32_t, bool> keptCopyFound;
    for (const auto& record : results) {
        if (chosenSet.contains(record.get()) || record->m_group == 0)
            continue;
        bool& found = keptCopyFound[record->m_group];
        if (!found)
            found = IsStillAsScanned(MakeSource(*record, &folders));
    }
    std::unordered_set<std::int32_t> groups;
    for (const auto& [group, found] : keptCopyFound)
        if (!found)
            groups.insert(group);
    return groups;
}

// Sorts the records by what the operation answered for each (0: gone).
void AddOutcomes(const std::vector<const ClFileInfo*>& records, const std::vector<int>& why,
                 std::unordered_set<const ClFileInfo*>& gone, std::vector<std::pair<std::string, int>>& stayed)
{
    for (std::size_t i = 0; i < records.size() && i < why.size(); ++i) {
        if (why[i] == 0)
            gone.insert(records[i]);
        else
            stayed.emplace_back(records[i]->GetPath(), why[i]);
    }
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
                                    ReplacingErrorText(error).c_str()),
                         MB_OK | MB_ICONWARNING);
    settings.SetExportDir(GetFileFolderPrefix(*path));
}

void ClKelvaronDoc::OnDeletePermanently()
{
    if (!m_ui)
        return;
    std::string warning = kDeleteWarning;
    const std::size_t groupsLost = CountGroupsLosingEveryCopy(CheckedRecords(m_engine.m_results), m_engine.m_results);
    if (groupsLost > 0)
        warning += FormatGroupsLosingEveryCopy(groupsLost) + "\n\n";
    if (m_ui->MessageBox(warning + kDeleteQuestion, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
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
    const std::string report = RemoveGoneFiles(checked.size(), DeleteRecords(checked, permanently), FormatDeleteCounts);
    m_ui->MessageBox(report, MB_OK);
}

std::string ClKelvaronDoc::RecycleFiles(const std::vector<const ClFileInfo*>& records)
{
    if (records.empty())
        return std::string();
    return RemoveGoneFiles(records.size(), DeleteRecords(records, false), FormatDeleteCounts);
}

ClKelvaronDoc::ClOperationOutcome ClKelvaronDoc::DeleteRecords(const std::vector<const ClFileInfo*>& chosen,
                                                               bool permanently) const
{
    // A group whose kept copies are all gone keeps its chosen files too.
    const std::unordered_set<std::int32_t> held = GroupsWithoutKeptCopy(chosen, m_engine.m_results, m_scanFolders);
    std::vector<int> why(chosen.size(), kOtherCopiesGone);
    std::vector<const ClFileInfo*> toDelete;
    std::vector<std::size_t> toDeleteAt;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (!held.contains(chosen[i]->m_group)) {
            toDelete.push_back(chosen[i]);
            toDeleteAt.push_back(i);
        }
    }
    std::vector<int> deleted;
    DeleteFilesWithShell(PathsOf(toDelete, m_scanFolders), permanently, &deleted);
    for (std::size_t i = 0; i < toDeleteAt.size() && i < deleted.size(); ++i)
        why[toDeleteAt[i]] = deleted[i];
    ClOperationOutcome outcome;
    AddOutcomes(chosen, why, outcome.gone, outcome.stayed);
    return outcome;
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
    ClFileOperationPaths paths = PathsOf(checked, m_scanFolders);
    for (const ClFileOperationSource& source : paths.m_sources)
        paths.m_targets.push_back(MakeMoveTarget(destinationRoot, source.path));
    std::vector<int> why;
    MoveFilesWithShell(paths, &why);
    ClOperationOutcome outcome;
    AddOutcomes(checked, why, outcome.gone, outcome.stayed);
    m_ui->MessageBox(RemoveGoneFiles(checked.size(), outcome, FormatMoveCounts), MB_OK);
}

std::string ClKelvaronDoc::RemoveGoneFiles(std::size_t collected, const ClOperationOutcome& outcome,
                                           ClCountsFormatter formatCounts)
{
    // A record goes only when the operation found its file gone.
    const auto& gone = outcome.gone;
    std::erase_if(m_engine.m_results,
                  [&gone](const std::unique_ptr<ClFileInfo>& record) { return gone.contains(record.get()); });
    UpdateAllViews(nullptr);
    const std::string report =
        formatCounts(collected, gone.size(), collected - gone.size()) + FormatFilesThatStayed(outcome.stayed);
    UpdateAllViews(nullptr);
    return report;
}
