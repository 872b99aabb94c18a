#include "engine/ScanEngine.h"

#include "engine/DateTime.h"
#include "engine/MessageTarget.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/Process.h"

#include <array>
#include <cerrno>
#include <chrono>

namespace {

// How many seconds' stamps a scan tries, from the one of its end on, before it
// gives up: the reports of scans that end together stay within a minute of
// their end, and never replace each other.
constexpr int kStampsTried = 60;

// The two report names of one stamp, summary first.
using ReportNames = std::array<std::string, 2>;

ReportNames NamesAt(const std::string& folder, const ClDateTime& time)
{
    const std::string stamp = time.Format("%Y_%m_%d_%H_%M_%S");
    return {folder + "Kelvaron_Summary_Report_" + stamp + ".txt", folder + "Kelvaron_Detail_Report_" + stamp + ".txt"};
}

// One report of the scan on its way to its name.
struct PendingReport {
    const char* kind;
    ClReportDraft draft;
    // The name it stands under; while it has none, the scan's own name for it.
    std::string path;
    // Why it has no name: 0, EEXIST when every name tried was taken, or the
    // errno of the rename.
    int placeError = 0;

    bool IsPlaced() const { return !draft.PlacedPath().empty(); }
    // The first thing that went wrong with this report, 0 when nothing did.
    int Error() const { return placeError != 0 ? placeError : draft.Error(); }
};

using PendingReports = std::array<PendingReport, 2>;

// Gives each report that has a draft the name of one stamp. True when no name
// was taken, or when a report could not be taken back from its name and so
// keeps this stamp; otherwise the reports placed are taken back.
bool TryStamp(PendingReports& reports, const ReportNames& names)
{
    bool taken = false;
    for (std::size_t i = 0; i < reports.size() && !taken; ++i) {
        PendingReport& report = reports[i];
        if (!report.draft.IsMade() || (report.placeError != 0 && report.placeError != EEXIST))
            continue;
        report.placeError = report.draft.PutInPlace(names[i]);
        taken = report.placeError == EEXIST;
    }
    if (!taken)
        return true;
    for (auto& report : reports)
        if (report.IsPlaced() && report.draft.TakeBack() != 0)
            return true;
    return false;
}

// Both reports of a scan carry one stamp: the scan's own, or that of the first
// later second at which neither name is taken.
void PutInPlaceUnderOneStamp(PendingReports& reports, const std::string& folder, const ClDateTime& end)
{
    for (int second = 0; second < kStampsTried; ++second)
        if (TryStamp(reports, NamesAt(folder, {end.value + std::chrono::seconds(second), true})))
            break;
    for (auto& report : reports) {
        if (report.IsPlaced())
            report.path = report.draft.PlacedPath();
        else if (report.draft.IsMade() && report.placeError == 0)
            report.placeError = EEXIST; // its name or its partner's was taken at every stamp
    }
}

// What the user is told of the reports that got no name: both in one line when
// neither could be made in the folder, for the same reason (the folder could
// not be made, for one); else each by its name, since the names were at fault.
std::string MissingReportsText(const PendingReports& reports, const std::string& folder)
{
    const bool folderAtFault = !reports[0].draft.IsMade() && !reports[1].draft.IsMade() &&
        reports[0].Error() == reports[1].Error();
    if (folderAtFault)
        return FormatText("The scan reports could not be written in %s:\n%s", folder.c_str(),
                          SystemErrorText(reports[0].Error()).c_str());
    std::string text;
    for (const auto& report : reports) {
        if (report.IsPlaced())
            continue;
        if (!text.empty())
            text += "\n\n";
        text += FormatText("The %s report could not be written to %s:\n%s", report.kind, report.path.c_str(),
                           SystemErrorText(report.Error()).c_str());
    }
    return text;
}

} // namespace

void ClScanEngine::WriteReports()
{
    // The report folder is a folder whether or not its name ends in "/".
    const std::string folder = WithTrailingSeparator(m_reportDir);
    const ClDateTime end = ClDateTime::Now();
    const ReportNames own = NamesAt(folder, end);

    // Written out of sight first, then put in place without replacing anything:
    // a name another scan took (or anything else standing there) moves both
    // reports of this scan on to a later stamp.
    const ClScanReportData report(*this);
    PendingReports reports{{{"summary", report.WriteSummaryReport(own[0]), own[0]},
                            {"detailed", report.WriteDetailedReport(own[1]), own[1]}}};
    PutInPlaceUnderOneStamp(reports, folder, end);

    // A failed write is told once what was written by then stands; a report
    // that got no name is told below with the others.
    for (const auto& pending : reports)
        if (pending.IsPlaced() && !pending.draft.FailureText().empty())
            ShowMessageBox(pending.path + ": " + pending.draft.FailureText(), MB_OK);
    m_reportError = reports[0].Error() != 0 ? reports[0].Error() : reports[1].Error();

    // Only what this scan put in place is kept, to be listed or opened as its
    // reports; a report without a name is told once for the scan.
    m_summaryReportPath = reports[0].draft.PlacedPath();
    m_detailedReportPath = reports[1].draft.PlacedPath();
    if (!reports[0].IsPlaced() || !reports[1].IsPlaced())
        ShowMessageBox(MissingReportsText(reports, folder.empty() ? own[0] : folder), MB_OK | MB_ICONWARNING);
}
