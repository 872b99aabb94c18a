#include "engine/ScanEngine.h"

#include "engine/DateTime.h"
#include "engine/MessageTarget.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "platform/Process.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <functional>
#include <vector>

#include <sys/stat.h>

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
    // The name it stands under; while it has none, the name it would have had.
    std::string path;
    // Why a whole draft has no name: 0, EEXIST when every name tried was
    // taken, or the errno of the rename.
    int placeError = 0;

    bool IsPlaced() const { return !draft.PlacedPath().empty(); }
    // The first thing that went wrong with this report, 0 when nothing did.
    int Error() const { return placeError != 0 ? placeError : draft.Error(); }
};

using PendingReports = std::array<PendingReport, 2>;

// How a path is written into the text of a message.
using PathWriter = std::function<std::string(const std::string&)>;

// Gives each report written whole the name of one stamp. True when no name
// was taken, or when a report could not be taken back from its name and so
// keeps this stamp; otherwise the reports placed are taken back, so that a
// report never stands under a stamp its partner could not have.
bool TryStamp(PendingReports& reports, const ReportNames& names)
{
    bool taken = false;
    for (std::size_t i = 0; i < reports.size() && !taken; ++i) {
        PendingReport& report = reports[i];
        if (!report.draft.IsWhole() || (report.placeError != 0 && report.placeError != EEXIST))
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
// later second at which neither name is taken. A report that got no name is
// known by the name it would have had at that stamp, or at the scan's own.
void PutInPlaceUnderOneStamp(PendingReports& reports, const std::string& folder, const ClDateTime& end)
{
    ReportNames names = NamesAt(folder, end);
    for (int second = 0; second < kStampsTried; ++second) {
        const ReportNames tried = NamesAt(folder, {end.value + std::chrono::seconds(second), true});
        if (TryStamp(reports, tried)) {
            names = tried;
            break;
        }
    }
    for (std::size_t i = 0; i < reports.size(); ++i) {
        PendingReport& report = reports[i];
        report.path = report.IsPlaced() ? report.draft.PlacedPath() : names[i];
        if (!report.IsPlaced() && report.draft.IsWhole() && report.placeError == 0)
            report.placeError = EEXIST; // its name or its partner's was taken at every stamp
    }
}

bool NameIsTaken(const std::string& path)
{
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// "The <kind> report could not be written: <name>: <reason>".
std::string CouldNotBeWrittenText(const char* kind, const std::string& path, const std::string& reason)
{
    return FormatText("The %s report could not be written: %s: %s", kind, path.c_str(), reason.c_str());
}

// One report that got no name, by its kind and name, with why.
std::string MissingReportText(const PendingReport& report, const PathWriter& inMessage)
{
    const std::string path = inMessage(report.path);
    if (report.placeError != EEXIST)
        return CouldNotBeWrittenText(
            report.kind, path,
            report.draft.FailureText().empty() ? SystemErrorText(report.Error()) : report.draft.FailureText());
    // Its own name may be free: then its partner's names were taken.
    if (NameIsTaken(report.path))
        return CouldNotBeWrittenText(report.kind, path, SystemErrorText(EEXIST));
    return FormatText("The %s report was not written: its name %s is free, but the two reports of a scan go "
                      "under one stamp.",
                      report.kind, path.c_str());
}

// What the user is told of the reports that got no name: both in one line when
// neither could be made in the folder, for the same reason (the folder could
// not be made, for one); else each by its kind and name, with why.
std::string MissingReportsText(const PendingReports& reports, const std::string& folder,
                               const PathWriter& inMessage)
{
    const bool folderAtFault = !reports[0].draft.IsMade() && !reports[1].draft.IsMade() &&
        reports[0].Error() == reports[1].Error();
    if (folderAtFault)
        return FormatText("The scan reports could not be written in %s:\n%s", inMessage(folder).c_str(),
                          SystemErrorText(reports[0].Error()).c_str());
    std::vector<std::string> lines;
    if (std::any_of(reports.begin(), reports.end(), [](const auto& report) { return report.placeError == EEXIST; }))
        lines.push_back(FormatText("At each of the %d seconds tried from the scan's end on, a report name was taken.",
                                   kStampsTried));
    for (const auto& report : reports)
        if (!report.IsPlaced())
            lines.push_back(MissingReportText(report, inMessage));
    return JoinTexts(lines, "\n");
}

} // namespace

void ClScanEngine::WriteReports()
{
    // The report folder is a folder whether or not its name ends in "/".
    const std::string folder = WithTrailingSeparator(m_reportDir);
    const ClDateTime end = ClDateTime::Now();
    const ReportNames own = NamesAt(folder, end);

    // Written out of sight first, then put in place, when written whole,
    // without replacing anything: a name another scan took (or anything else
    // standing there) moves both reports of this scan on to a later stamp.
    const ClScanReportData report(*this);
    PendingReports reports{{{"summary", report.WriteSummaryReport(own[0]), own[0]},
                            {"detailed", report.WriteDetailedReport(own[1]), own[1]}}};
    PutInPlaceUnderOneStamp(reports, folder, end);
    m_reportError = reports[0].Error() != 0 ? reports[0].Error() : reports[1].Error();

    // Only what this scan put in place whole is kept, to be listed or opened
    // as its reports; a report without a name is told once for the scan.
    m_summaryReportPath = reports[0].draft.PlacedPath();
    m_detailedReportPath = reports[1].draft.PlacedPath();
    if (!reports[0].IsPlaced() || !reports[1].IsPlaced()) {
        const auto inMessage = [this](const std::string& path) { return PathInMessage(path); };
        ShowMessageBox(MissingReportsText(reports, folder.empty() ? own[0] : folder, inMessage),
                       MB_OK | MB_ICONWARNING);
    }
}
