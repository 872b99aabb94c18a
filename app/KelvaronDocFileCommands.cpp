// What the user does with a finished result list: export it, and delete,
// recycle or move the checked files.

#include "app/KelvaronDoc.h"

#include "app/AppSettings.h"
#include "app/FileOperations.h"
#include "app/UserInterface.h"
#include "engine/PathHelpers.h"

#include <fstream>
#include <utility>

namespace {

constexpr const char* kDeleteWarning =
    "WARNING!\n"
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

bool WriteFileList(const std::string& path, const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    for (const auto& record : results)
        out << record->Path() << '\n';
    out.close();
    return !out.fail();
}

ClFileOperationPaths CollectCheckedFiles(const std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    ClFileOperationPaths paths;
    for (const auto& record : results) {
        if (record->m_checked)
            paths.AddSource(*record);
    }
    return paths;
}

// Removes the checked records whose files are gone; the counts of those removed
// and of the checked records that stay.
std::pair<std::size_t, std::size_t> RemoveGoneCheckedFiles(std::vector<std::unique_ptr<ClFileInfo>>& results)
{
    std::size_t gone = 0;
    std::size_t stayed = 0;
    std::erase_if(results, [&](const std::unique_ptr<ClFileInfo>& record) {
        if (!record->m_checked)
            return false;
        const bool isGone = IsFileGone(record->Path());
        ++(isGone ? gone : stayed);
        return isGone;
    });
    return {gone, stayed};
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
    if (WriteFileList(*path, m_engine.m_results))
        m_ui->MessageBox("Successfully exported the duplicate files list", MB_OK);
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
    const ClFileOperationPaths paths = CollectCheckedFiles(m_engine.m_results);
    if (paths.m_sources.empty())
        return;
    DeleteFilesWithShell(paths, permanently);
    RemoveGoneFilesAndReport(paths.m_sources.size(), FormatDeleteCounts);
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
    ClFileOperationPaths paths = CollectCheckedFiles(m_engine.m_results);
    if (paths.m_sources.empty())
        return;
    for (const ClFileOperationSource& source : paths.m_sources)
        paths.m_targets.push_back(MakeMoveTarget(destinationRoot, source.path));
    MoveFilesWithShell(paths);
    RemoveGoneFilesAndReport(paths.m_sources.size(), FormatMoveCounts);
}

void ClKelvaronDoc::RemoveGoneFilesAndReport(std::size_t collected, ClCountsFormatter formatCounts)
{
    // Whatever the operation said, a record goes only when its file is really gone.
    const auto [done, notDone] = RemoveGoneCheckedFiles(m_engine.m_results);
    UpdateAllViews(nullptr);
    const std::string counts = formatCounts(collected, done, notDone);
    UpdateAllViews(nullptr);
    m_ui->MessageBox(counts, MB_OK);
}
