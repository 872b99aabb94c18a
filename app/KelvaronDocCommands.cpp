// The scan-control, report, selection and dialog commands and their enable rules.

#include "app/KelvaronDoc.h"

#include "app/AppSettings.h"
#include "app/AutoSelection.h"
#include "app/CmdUI.h"
#include "app/FileFilterStore.h"
#include "app/ScanSetup.h"
#include "app/UserInterface.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"

#include <cstdint>
#include <limits>

namespace {

std::uint64_t UnitFactor(const std::string& unit)
{
    if (EqualsNoCase(unit, "KB"))
        return std::uint64_t{1} << 10;
    if (EqualsNoCase(unit, "MB"))
        return std::uint64_t{1} << 20;
    if (EqualsNoCase(unit, "GB"))
        return std::uint64_t{1} << 30;
    if (EqualsNoCase(unit, "TB"))
        return std::uint64_t{1} << 40;
    return 1;
}

// A size past 64 bits becomes the largest size rather than wrapping round to a
// small limit that would filter out nearly everything.
std::uint64_t ToBytes(std::uint64_t value, const std::string& unit)
{
    const std::uint64_t factor = UnitFactor(unit);
    if (value > std::numeric_limits<std::uint64_t>::max() / factor)
        return std::numeric_limits<std::uint64_t>::max();
    return value * factor;
}

constexpr const char* kInvalidSizeFilters =
    "The size filters contain invalid values. The minimum file size cannot be greater that maximum file size.";
constexpr const char* kUnknownMethod = "The comparison method %d is not known.\nChoose one in Settings.";
constexpr const char* kWorkerNotStarted =
    "The scan could not be started: the system did not allow another thread. Close some programs and try again.";

} // namespace

void ClKelvaronDoc::OnScanStart()
{
    const ClAppSettings& settings = GetAppSettings();
    const std::uint64_t minBytes = ToBytes(settings.m_minSize, settings.GetMinSizeUnit());
    const std::uint64_t maxBytes = ToBytes(settings.m_maxSize, settings.GetMaxSizeUnit());
    if (settings.m_minSizeEnabled && settings.m_maxSizeEnabled && maxBytes < minBytes) {
        Ui().MessageBox(kInvalidSizeFilters, MB_ICONINFORMATION);
        return;
    }
    // A method read from a hand-edited file or settings is kept as read. The
    // engine refuses to scan under it; the user is told why, before the last
    // results are dropped.
    if (!IsKnownComparisonMethod(settings.m_checksumMethod)) {
        Ui().MessageBox(FormatText(kUnknownMethod, settings.m_checksumMethod), MB_ICONINFORMATION);
        return;
    }
    std::vector<std::string> includeMasks;
    std::vector<std::string> excludeMasks;
    GetFileFilterStore().GetIncludeMasks(includeMasks);
    GetFileFilterStore().GetExcludeMasks(excludeMasks);
    if (!IsIdle())
        return;

    ClScanSetup setup;
    setup.reportDir = settings.GetReportDir();
    setup.includeFolders = m_includeFolders;
    setup.excludeFolders = m_excludeFolders;
    setup.protectedFolders = m_protectFolders;
    setup.includeMasks = std::move(includeMasks);
    setup.excludeMasks = std::move(excludeMasks);
    setup.minSizeOn = settings.m_minSizeEnabled;
    setup.maxSizeOn = settings.m_maxSizeEnabled;
    setup.minSize = minBytes;
    setup.maxSize = maxBytes;
    setup.comparisonMethod = settings.m_checksumMethod;
    ApplyScanSetup(std::move(setup), m_engine);
    // The links the user named lead where they lead now, for as long as these results last.
    m_scanFolders = ClResolvedFolders(m_engine.m_includeFolders);

    const bool started = m_engine.StartWorker();
    UpdateAllViews(nullptr);
    if (!started)
        Ui().MessageBox(kWorkerNotStarted, MB_OK);
}

void ClKelvaronDoc::OnScanStop()
{
    if (m_engine.Stop())
        UpdateAllViews(nullptr);
}

void ClKelvaronDoc::OnScanPause()
{
    m_engine.Pause();
}

void ClKelvaronDoc::OnScanResume()
{
    m_engine.Resume();
}

void ClKelvaronDoc::OnScanReset()
{
    m_engine.ClearResults();
    UpdateAllViews(nullptr);
}

void ClKelvaronDoc::OnReportSummary()
{
    OpenReport(m_summaryReport, m_engine.GetSummaryReportPath(), "Summary report was not found.");
}

void ClKelvaronDoc::OnReportDetailed()
{
    OpenReport(m_detailedReport, m_engine.GetDetailedReportPath(), "Detailed report was not found.");
}

bool ClKelvaronDoc::ReportExists(ClKnownReport& known, const std::string& path)
{
    if (known.path != path)
        known = {path, !path.empty() && PathExists(path)};
    return known.exists;
}

// The viewer is started by the main window, which hears how it ended: a report
// that no program opens is told as any other file. The window shows the wait
// cursor while the start waits for the system, and tells a failure after it
// under the normal cursor, so none is shown here around the whole call.
void ClKelvaronDoc::OpenReport(ClKnownReport& known, const std::string& path, const char* missingText)
{
    // Looked for afresh: the file may have gone since the scan's end.
    known = {};
    if (!ReportExists(known, path)) {
        Ui().MessageBox(missingText, MB_OK);
        return;
    }
    Ui().OpenFileInNotepad(path);
}

void ClKelvaronDoc::OnSelectAll()
{
    SetAllChecked([](bool) { return true; });
}

void ClKelvaronDoc::OnSelectInvert()
{
    SetAllChecked([](bool checked) { return !checked; });
}

void ClKelvaronDoc::OnSelectClear()
{
    SetAllChecked([](bool) { return false; });
}

void ClKelvaronDoc::SetAllChecked(bool (*newState)(bool))
{
    {
        ClWaitCursor wait(Ui());
        for (const auto& record : m_engine.m_results)
            record->m_checked = newState(record->m_checked);
    }
    UpdateAllViews(nullptr);
}

void ClKelvaronDoc::OnSelectAuto()
{
    ClAutoSelectionRules& rules = GetAppSettings().m_autoSelection;
    if (Ui().RunAutoSelectDialog(rules) != IDOK)
        return;
    ClWaitCursor wait(Ui());
    AutoSelectDuplicates(rules, m_engine.m_results);
    UpdateAllViews(nullptr);
}

void ClKelvaronDoc::OnCheckForUpdate()
{
    Ui().RunUpdateManagerDialog();
}

void ClKelvaronDoc::OnSettings()
{
    // OK in the dialog saves the settings, with the folder lists as they stand.
    HandFolderListsToSettings();
    Ui().RunSettingsDialog();
}

void ClKelvaronDoc::OnUpdateScanIdle(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsIdle());
}

void ClKelvaronDoc::OnUpdateScanStop(ClCmdUI& cmdUI)
{
    cmdUI.Enable(!IsIdle());
}

void ClKelvaronDoc::OnUpdateScanPause(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsScanRunning());
}

void ClKelvaronDoc::OnUpdateScanResume(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsScanPaused());
}

void ClKelvaronDoc::OnUpdateReportSummary(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsIdle() && ReportExists(m_summaryReport, m_engine.GetSummaryReportPath()));
}

void ClKelvaronDoc::OnUpdateReportDetailed(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsIdle() && ReportExists(m_detailedReport, m_engine.GetDetailedReportPath()));
}

void ClKelvaronDoc::OnUpdateResultCommands(ClCmdUI& cmdUI)
{
    cmdUI.Enable(IsIdle() && HasResults());
}

void ClKelvaronDoc::OnUpdateAlwaysEnabled(ClCmdUI& cmdUI)
{
    cmdUI.Enable(true);
}

void ClKelvaronDoc::OnUpdateCheckForUpdate(ClCmdUI&) {}
