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

// What a group of chosen files keeps: whether the user left any of its files
// unchecked, and distinct files among those still as scanned (two are enough
// to tell).
struct ClKeptCopies {
    bool meantToKeep = false;
    std::vector<const ClFileInfo*> files;
};

// Why the chosen file must stay so that its content survives, or 0 when it
// may go: it goes when the user kept no copy of it at all (the warning said
// so), or when its group keeps a copy that is another file, not another name
// of this one.
int WhyHeldBack(const ClFileInfo& chosen, const ClKeptCopies& kept)
{
    if (!kept.meantToKeep)
        return 0;
    if (std::any_of(kept.files.begin(), kept.files.end(),
                    [&chosen](const ClFileInfo* file) { return !IsSameFile(chosen, *file); }))
        return 0;
    return kept.files.empty() ? kOtherCopiesGone : kOnlyOtherNamesKept;
}

// What each group of a chosen file keeps (files of no group are left out).
std::unordered_map<std::int32_t, ClKeptCopies> KeptCopiesOf(const std::vector<const ClFileInfo*>& chosen,
                                                            const std::vector<std::unique_ptr<ClFileInfo>>& results,
                                                            const ClResolvedFolders& folders)
{
    std::unordered_map<std::int32_t, ClKeptCopies> groups;
    for (const ClFileInfo* record : chosen)
        if (record->m_group != 0)
            groups.try_emplace(record->m_group);
    const std::unordered_set<const ClFileInfo*> chosenSet(chosen.begin(), chosen.end());
    for (const auto& record : results) {
        const auto group = groups.find(record->m_group);
        if (group == groups.end() || chosenSet.contains(record.get()))
            continue;
        ClKeptCopies& kept = group->second;
        kept.meantToKeep = true;
        const bool newFile = kept.files.empty() || (kept.files.size() == 1 && !IsSameFile(*kept.files[0], *record));
        if (newFile && IsStillAsScanned(MakeSource(*record, &folders)))
            kept.files.push_back(record.get());
    }
    return groups;
}

// Per chosen file, why it is held back (as above), or 0. The groups the user
// meant to keep a copy of may have lost those copies since the scan, or keep
// only other names of a chosen file: deleting it would remove the last copy
// of the content. Files of no group are never held back.
std::vector<int> WhyHeldBack(const std::vector<const ClFileInfo*>& chosen,
                             const std::vector<std::unique_ptr<ClFileInfo>>& results, const ClResolvedFolders& folders)
{
    const auto groups = KeptCopiesOf(chosen, results, folders);
    std::vector<int> why;
    why.reserve(chosen.size());
    for (const ClFileInfo* record : chosen) {
        const auto group = groups.find(record->m_group);
        why.push_back(group == groups.end() ? 0 : WhyHeldBack(*record, group->second));
    }
    return why;
}

// Sorts the records by what became of each (0: gone now; kAlreadyGone: gone
// before; anything else: stayed, and why).
void AddOutcomes(const std::vector<const ClFileInfo*>& records, const std::vector<int>& what,
                 std::unordered_set<const ClFileInfo*>& gone, std::vector<std::string>& goneBefore,
                 std::vector<ClFileStayed>& stayed)
{
    for (std::size_t i = 0; i < records.size() && i < what.size(); ++i) {
        if (IsFileGone(what[i]))
            gone.insert(records[i]);
        if (what[i] == kAlreadyGone)
            goneBefore.push_back(records[i]->GetPath());
        else if (!IsFileGone(what[i]))
            stayed.emplace_back(records[i]->GetPath(), what[i]);
    }
}

} // namespace

void ClKelvaronDoc::OnExportList()
{
    ClAppSettings& settings = GetAppSettings();
    const auto path = Ui().AskSaveFileName(MakeExportRequest(settings.GetExportDir()));
    if (!path)
        return;
    // Written whole or not at all: a full disk leaves no half list behind. The
    // busy cursor covers the writing only: over a dialog or a box it would
    // cover them too.
    int error = 0;
    bool written = false;
    {
        ClWaitCursor wait(Ui());
        written = WriteFileReplacing(*path, FileListText(m_engine.m_results), error);
    }
    if (written)
        Ui().MessageBox("Successfully exported the duplicate files list", MB_OK);
    else
        Ui().MessageBox(FormatText("Unable to export the duplicate files list to %s.\n%s", path->c_str(),
                                   ReplacingErrorText(error).c_str()),
                        MB_OK | MB_ICONWARNING);
    settings.SetExportDir(GetFileFolderPrefix(*path));
}

void ClKelvaronDoc::OnDeletePermanently()
{
    std::string warning = kDeleteWarning;
    const std::size_t groupsLost = CountGroupsLosingEveryCopy(CheckedRecords(m_engine.m_results), m_engine.m_results);
    if (groupsLost > 0)
        warning += FormatGroupsLosingEveryCopy(groupsLost) + "\n\n";
    if (Ui().MessageBox(warning + kDeleteQuestion, MB_ICONWARNING | MB_YESNOCANCEL) != IDYES)
        return;
    DeleteCheckedFiles(true);
}

void ClKelvaronDoc::OnDeleteRecycle()
{
    // The same question as the list's own delete asks, over a window the user
    // can still use; only Yes sends the files.
    const std::vector<const ClFileInfo*> checked = CheckedRecords(m_engine.m_results);
    if (checked.empty())
        return;
    const ClRecycleQuestion question = MakeRecycleQuestion(checked, m_engine.m_results);
    const unsigned defaultAnswer = question.noByDefault ? MB_DEFBUTTON2 : 0;
    if (Ui().MessageBox(question.text, MB_ICONQUESTION | MB_YESNO | defaultAnswer) != IDYES)
        return;
    DeleteCheckedFiles(false);
}

void ClKelvaronDoc::DeleteCheckedFiles(bool permanently)
{
    WorkOnCheckedFiles([this, permanently](const std::vector<const ClFileInfo*>& checked) {
        return RemoveGoneFiles(checked.size(), DeleteRecords(checked, permanently), FormatDeleteCounts);
    });
}

void ClKelvaronDoc::WorkOnCheckedFiles(const ClCheckedFilesWork& work)
{
    // The report comes over a window the user can use again.
    std::string report;
    {
        ClWaitCursor wait(Ui());
        ClMainWindowDisabled disabled(Ui());
        const std::vector<const ClFileInfo*> checked = CheckedRecords(m_engine.m_results);
        if (checked.empty())
            return;
        report = work(checked);
    }
    Ui().MessageBox(report, MB_OK);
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
    std::vector<int> what = WhyHeldBack(chosen, m_engine.m_results, m_scanFolders);
    std::vector<const ClFileInfo*> toDelete;
    std::vector<std::size_t> toDeleteAt;
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        if (what[i] == 0) {
            toDelete.push_back(chosen[i]);
            toDeleteAt.push_back(i);
        }
    }
    std::vector<int> deleted;
    DeleteFilesWithShell(PathsOf(toDelete, m_scanFolders), permanently, &deleted);
    for (std::size_t i = 0; i < toDeleteAt.size() && i < deleted.size(); ++i)
        what[toDeleteAt[i]] = deleted[i];
    ClOperationOutcome outcome;
    AddOutcomes(chosen, what, outcome.gone, outcome.goneBefore, outcome.stayed);
    return outcome;
}

void ClKelvaronDoc::OnDeleteMove()
{
    ClAppSettings& settings = GetAppSettings();
    const auto chosen = Ui().AskFolder(settings.ReadProfileString("LastMoveDir", kDefaultMoveFolder));
    if (!chosen || chosen->empty())
        return;
    const std::string destinationRoot = WithTrailingSeparator(*chosen);
    settings.WriteProfileString("LastMoveDir", destinationRoot);
    if (const std::string failure = settings.TakeSaveFailureToTell(); !failure.empty())
        Ui().MessageBox(failure, MB_OK | MB_ICONWARNING);

    WorkOnCheckedFiles([this, &destinationRoot](const std::vector<const ClFileInfo*>& checked) {
        return RemoveGoneFiles(checked.size(), MoveRecords(checked, destinationRoot), FormatMoveCounts);
    });
}

ClKelvaronDoc::ClOperationOutcome ClKelvaronDoc::MoveRecords(const std::vector<const ClFileInfo*>& chosen,
                                                             const std::string& destinationRoot) const
{
    ClFileOperationPaths paths = PathsOf(chosen, m_scanFolders);
    for (const ClFileOperationSource& source : paths.m_sources)
        paths.m_targets.push_back(MakeMoveTarget(destinationRoot, source.path));
    std::vector<int> what;
    MoveFilesWithShell(paths, &what);
    ClOperationOutcome outcome;
    AddOutcomes(chosen, what, outcome.gone, outcome.goneBefore, outcome.stayed);
    return outcome;
}

std::string ClKelvaronDoc::RemoveGoneFiles(std::size_t collected, const ClOperationOutcome& outcome,
                                           ClCountsFormatter formatCounts)
{
    // A record goes only when the operation found its file gone.
    const auto& gone = outcome.gone;
    std::erase_if(m_engine.m_results,
                  [&gone](const std::unique_ptr<ClFileInfo>& record) { return gone.contains(record.get()); });
    UpdateAllViews(nullptr);
    const std::string report = formatCounts(collected, gone.size(), collected - gone.size()) +
        FormatFilesThatStayed(outcome.stayed) + FormatFilesAlreadyGone(outcome.goneBefore);
    UpdateAllViews(nullptr);
    return report;
}
