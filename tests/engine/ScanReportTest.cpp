/*
 * Tests the text reports built by ClScanReportData and how ClScanEngine writes them to disk.
 * Content tests fill m_results by hand and compare the output with text built at the same column
 * widths, with LF turned into CRLF. A report is written as a ClReportDraft, and PutInPlace then
 * gives it its name, returning EEXIST rather than replacing anything. Engine tests run whole scans
 * with StartWorker and WaitForWorker. They check the report paths the engine lists, the boxes sent
 * to the recording target, and m_reportError: with a file size limit, on a full or read-only
 * mount, with names taken by planted entries, and with two scans sharing one folder.
 */
#include "engine/MessageTarget.h"
#include "engine/ScanEngine.h"
#include "engine/ScanReportData.h"
#include "engine/TextHelpers.h"
#include "platform/FilePath.h"
#include "support/ChildProcess.h"
#include "support/FileSizeLimit.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using std::chrono::seconds;
using std::chrono::system_clock;

// The ruling line above and below each report heading; headings are padded to the same 65
// characters.
const std::string kRule(65, '-');
// 2026-12-13 08:15:30 UTC.
constexpr std::int64_t kSomeUnixTime = 1797149730;

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string WithCrLf(const std::string& text)
{
    // Reports end each line with CR LF, while the expected texts are built with LF and converted
    // here.
    return std::regex_replace(text, std::regex("\n"), "\r\n");
}

ClDateTime At(std::int64_t unixSeconds, std::chrono::milliseconds extra = {})
{
    return ClDateTime{system_clock::from_time_t(unixSeconds) + extra, true};
}

FileTime FileTimeAt(std::int64_t unixSeconds)
{
    // Shifts the seconds by a fixed offset and scales them by ten million, giving a created time
    // in FileTime units that the report turns back into a date.
    return static_cast<FileTime>(unixSeconds + 11644473600LL) * 10000000ULL;
}

void AddRecord(ClScanEngine& engine, const std::string& path, std::uint64_t size, int group)
{
    auto record = std::make_unique<ClFileInfo>();
    record->SetPath(path);
    record->m_size = size;
    record->m_group = group;
    record->m_created = FileTimeAt(kSomeUnixTime);
    // A last-written time with every bit set shows in the detailed report as "Invalid DateTime".
    record->m_lastWritten = ~FileTime{0};
    engine.m_results.push_back(std::move(record));
}

// Two groups: three files of 100 bytes, two of 2048 bytes.
void AddTwoGroups(ClScanEngine& engine)
{
    // Group 1 holds three 100-byte files and group 2 holds two 2048-byte files. One file in each
    // group counts as original, and the rest count as duplicates.
    for (int i = 0; i < 3; ++i)
        AddRecord(engine, "/data/a" + std::to_string(i), 100, 1);
    for (int i = 0; i < 2; ++i)
        AddRecord(engine, "/data/b" + std::to_string(i), 2048, 2);
}

std::string ExpectedSummary(const std::string& counts, const ClScanReportData& report, const std::string& duration)
{
    // The heading is padded 23 + 14 + 28 = 65 characters wide, matching kRule.
    return kRule + "\n" + std::string(23, ' ') + "SUMMARY REPORT" + std::string(28, ' ') + "\n" + kRule + "\n\n" +
        counts + "\n" + "Scan Started At     : " + report.GetStartTimeText() + "\n" +
        "Scan Ended At       : " + report.GetEndTimeText() + "\n" + "Scan Time (H:M:S)   : " + duration + "\n\n";
}

// Only the first counts line ends in a space before its line break, as the report writes it.
const std::string kEmptyCounts = "Original Files      : 0 (0 B) \n"
                                 "Duplicate Files     : 0 (0 B)\n"
                                 "Total Files         : 0 (0 B)\n";

const std::string kHeaderRow =
    "      No    Group         Size                     Created                    Modified  Path\n";

// The names in a folder.
std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A recording target that also notes, at each box, the names the report
// folder holds while the user reads it.
class FolderAtBoxTarget : public RecordingTarget {
public:
    explicit FolderAtBoxTarget(std::string folder) : m_folder(std::move(folder)) {}

    int MessageBox(const std::string& text, unsigned type) override
    {
        // The names are taken before the box is passed on, so they show what the folder held while
        // the user read the message.
        namesAtBox.push_back(NamesIn(m_folder));
        return RecordingTarget::MessageBox(text, type);
    }

    std::vector<std::set<std::string>> namesAtBox;

private:
    std::string m_folder;
};

// An engine that tells a recording target, set to scan a folder of two equal files.
struct TwoEqualFilesScan {
    TwoEqualFilesScan()
    {
        tree.Write("data/a.txt", "same");
        tree.Write("data/b.txt", "same");
        engine.SetMessageTarget(&target);
        engine.m_includeFolders = {tree.Folder() + "data/"};
    }

    TempTree tree;
    RecordingTarget target;
    // Last, so that it goes first: its worker is joined while the target lives.
    ClScanEngine engine;
};

} // namespace

TEST(ScanReportData, SummaryCountsGroupsAndBytesFromTheResultList)
{
    ClScanEngine engine;
    // The summary counts the same hand-made records as the detailed report.
    AddTwoGroups(engine);
    engine.m_statistics.m_start = At(kSomeUnixTime);
    engine.m_statistics.m_end = At(kSomeUnixTime + 90);
    const ClScanReportData report(engine);

    // Originals are one file per group: 100 + 2048 = 2148 bytes, and 2148 / 1024 is about 2.10 KB.
    // Duplicates are 2 × 100 + 2048 = 2248 bytes, about 2.20 KB. The total, 4396 bytes, is about
    // 4.29 KB.
    const std::string counts = "Original Files      : 2 (2.10 KB) \n"
                               "Duplicate Files     : 3 (2.20 KB)\n"
                               "Total Files         : 5 (4.29 KB)\n";
    EXPECT_EQ(report.BuildSummaryText(), ExpectedSummary(counts, report, "00:01:30.000"));
}

TEST(ScanReportData, DurationIsRoundedToWholeSeconds)
{
    struct Case {
        std::chrono::milliseconds span;
        std::string expected;
    };
    // Halves round up: 89,500 ms gives 1:30 and 89,499 ms gives 1:29. The hours field grows past
    // two digits at 100 hours, and the milliseconds always read .000.
    const Case cases[] = {
        {std::chrono::milliseconds(0), "00:00:00.000"},       {std::chrono::milliseconds(90000), "00:01:30.000"},
        {std::chrono::milliseconds(89500), "00:01:30.000"},   {std::chrono::milliseconds(89499), "00:01:29.000"},
        {std::chrono::milliseconds(3723400), "01:02:03.000"}, {std::chrono::milliseconds(360000000), "100:00:00.000"},
    };
    ClScanEngine engine;
    for (const auto& c : cases) {
        engine.m_statistics.m_start = At(kSomeUnixTime);
        engine.m_statistics.m_end = At(kSomeUnixTime, c.span);
        EXPECT_EQ(ClScanReportData(engine).GetDurationText(), c.expected) << c.span.count() << " ms";
    }
}

TEST(ScanReportData, DetailedReportLaysOutFoldersRowsAndSummaryWithCrLf)
{
    TempTree tree;
    ClScanEngine engine;
    engine.m_includeFolders = {"/data/", "/more data/"};
    engine.m_protectedFolders = {"/usr/"};
    AddRecord(engine, "/data/a", 100, 1);
    AddRecord(engine, "/more data/b", 12345678901, 1);
    const ClScanReportData report(engine);
    const std::string path = tree.PathOf("detail.txt");

    // PutInPlace returns 0 once the draft stands at its name.
    ASSERT_EQ(report.WriteDetailedReport(path).PutInPlace(path), 0);

    const std::string created = At(kSomeUnixTime).Format();
    // Dates are right-aligned in a 25-character column.
    const std::string createdColumn = std::string(25 - created.size(), ' ') + created;
    const std::string invalidColumn = "         Invalid DateTime";
    // Each location list is numbered from 1. An empty list still has its heading, as the excluded
    // list does here.
    const std::string expected = kRule + "\n" + std::string(23, ' ') + "DETAILED REPORT" + std::string(27, ' ') + "\n" +
        kRule + "\n\n" + "SCAN LOCATIONS: \n1,/data/\n2,/more data/\n" + "\n\nLOCATIONS EXCLUDED FROM SCAN: \n" +
        "\n\nLOCATIONS PROTECTED (EXCLUDED) FROM SCAN: \n1,/usr/\n" + "\n\nSCANNED FILES: \n" + kHeaderRow +
        "       1        1          100   " + createdColumn + "   " + invalidColumn + "  /data/a\n" +
        "       2        1   12345678901   " + createdColumn + "   " + invalidColumn + "  /more data/b\n" + "\n\n" +
        report.BuildSummaryText();
    EXPECT_EQ(ReadFile(path), WithCrLf(expected));
}

TEST(ScanReportData, DetailedReportShowsControlCharactersAndBadBytesVisiblyEachFileOnOneRow)
{
    // A name may hold a line break followed by what reads as another path.
    TempTree tree;
    ClScanEngine engine;
    engine.m_includeFolders = {"/data/line\nbreak/"};
    engine.m_excludeFolders = {"/skip\t/"};
    engine.m_protectedFolders = {"/keep\r/"};
    // The first path holds a line break followed by text that would read as a second path; the
    // last holds bytes that are not valid UTF-8.
    const std::string paths[] = {"/data/evil\n/data/a", "/data/tab\there", "/data/cr\rhere", "/data/bad\xFF\xFEname"};
    for (const auto& path : paths)
        AddRecord(engine, path, 100, 1);
    const ClScanReportData report(engine);
    const std::string path = tree.PathOf("detail.txt");

    ASSERT_EQ(report.WriteDetailedReport(path).PutInPlace(path), 0);

    const std::string detail = ReadFile(path);
    // Each control character in a location list is replaced by a fixed visible UTF-8 sequence, as
    // are those in the file rows below. LF and CR get the same sequence, and each bad byte gets
    // its own replacement.
    for (const std::string line : {"1,/data/line\xE2\x86\xB5" "break/", "1,/skip\xE2\x90\x89/", "1,/keep\xE2\x86\xB5/"})
        EXPECT_NE(detail.find("\r\n" + line + "\r\n"), std::string::npos) << line;
    const std::string shownPaths[] = {"/data/evil\xE2\x86\xB5/data/a", "/data/tab\xE2\x90\x89here",
                                      "/data/cr\xE2\x86\xB5here", "/data/bad\xEF\xBF\xBD\xEF\xBF\xBDname"};
    for (int row = 1; row <= 4; ++row) {
        const std::string prefix = FormatText("%8d   %6d   %10d   ", row, 1, 100);
        const std::string suffix = "  " + shownPaths[row - 1] + "\r\n";
        // Each row is found by its fixed-width number, group and size prefix after a line break.
        // Its suffix must close the same line, so no path spills onto a second row.
        const auto at = detail.find("\r\n" + prefix);
        ASSERT_NE(at, std::string::npos) << "row " << row;
        const auto end = detail.find("\r\n", at + 2);
        EXPECT_EQ(detail.substr(end + 2 - suffix.size(), suffix.size()), suffix) << "row " << row;
    }
    // Every line ends in CR LF, and no other CR, LF, tab or bad byte is left.
    EXPECT_EQ(std::regex_replace(detail, std::regex("\r\n"), "").find_first_of("\r\n\t"), std::string::npos);
    EXPECT_TRUE(IsUtf8(detail));
    const auto filesAt = detail.find("SCANNED FILES: \r\n");
    const auto filesEnd = detail.find("\r\n\r\n", filesAt);
    ASSERT_NE(filesEnd, std::string::npos);
    // Up to the end of the last row, the line break before the empty lines.
    const std::string files = detail.substr(filesAt, filesEnd + 2 - filesAt);
    EXPECT_EQ(std::count(files.begin(), files.end(), '\n'), 1 + 1 + 4) << "the heading, the header row, one row a file";
}

TEST(ScanEngineReports, AReportCutShortIsGoneBeforeItIsToldByItsKindAndNameAndNeverListed)
{
    // The summary report takes under a kilobyte, the detailed one of sixty
    // pairs over ten: held in stdio's buffer, the summary fails when flushed at
    // its close; the detailed one fails while it is written.
    struct Case {
        const char* name;
        rlim_t room;
        bool summaryFits;
    };
    // A 4096-byte limit leaves room for the summary but not for the detailed report of 120 files.
    // A 100-byte limit leaves room for neither.
    const Case cases[] = {{"room for the summary only", 4096, true}, {"room for neither", 100, false}};
    const std::string tooLarge = std::error_code(EFBIG, std::generic_category()).message();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        for (int pair = 0; pair < 60; ++pair)
            for (const char* copy : {"a", "b"})
                tree.Write("data/" + std::to_string(pair) + copy, "pair " + std::to_string(pair));
        const std::string reportDir = tree.MakeFolder("reports");
        FolderAtBoxTarget target(reportDir);
        ClScanEngine engine;
        engine.SetMessageTarget(&target);
        engine.m_includeFolders = {tree.Folder() + "data/"};
        engine.SetReportDir(reportDir);

        {
            // The limit object lives only through this block, so the checks below run after it is
            // gone.
            const FileSizeLimit full(c.room);
            ASSERT_TRUE(engine.StartWorker());
            engine.WaitForWorker();
        }

        ASSERT_EQ(engine.m_results.size(), 120u);
        EXPECT_EQ(engine.m_reportError, EFBIG);
        // A report cut short is never listed, so nothing can open it later.
        EXPECT_EQ(engine.GetDetailedReportPath(), "");
        EXPECT_EQ(target.BoxTypes(), std::vector<unsigned>{MB_OK | MB_ICONWARNING});
        const auto boxes = target.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.summaryFits) {
            // The whole summary stands and is listed; the cut detailed report
            // is told by the name it would have had beside it.
            const std::string summary = engine.GetSummaryReportPath();
            EXPECT_EQ(ReadFile(summary), WithCrLf(ClScanReportData(engine).BuildSummaryText()));
            EXPECT_EQ(NamesIn(reportDir), std::set<std::string>{NamePart(summary)});
            // The detailed report's name is the summary's with the kind swapped, so both carry the
            // same stamp.
            const std::string detail = std::regex_replace(summary, std::regex("_Summary_Report_"), "_Detail_Report_");
            EXPECT_EQ(boxes[0], "The detailed report could not be written: " + detail + ": " + tooLarge);
        } else {
            EXPECT_EQ(engine.GetSummaryReportPath(), "");
            EXPECT_TRUE(std::filesystem::is_empty(reportDir));
            // One box tells both failures, each by the full name it would have had. The two
            // captured stamps must be equal.
            const std::regex told("The summary report could not be written: " + reportDir +
                                  "Kelvaron_Summary_Report_(\\w+)\\.txt: " + tooLarge +
                                  "\nThe detailed report could not be written: " + reportDir +
                                  "Kelvaron_Detail_Report_(\\w+)\\.txt: " + tooLarge);
            std::smatch named;
            ASSERT_TRUE(std::regex_match(boxes[0], named, told)) << boxes[0];
            EXPECT_EQ(named[1], named[2]);
        }
        // A cut draft is gone at once: it holds no room while the user reads why.
        EXPECT_EQ(target.namesAtBox, std::vector<std::set<std::string>>{NamesIn(reportDir)});
    }
}

TEST(ScanEngineReports, OnAFullFileSystemTheDetailedReportIsToldAndTheSummaryStillWritten)
{
    // A 64 KB file system holding a 60,000-byte file: room for the summary
    // report of 300 duplicate pairs, not for its detailed report.
    TempTree tree;
    for (int pair = 0; pair < 300; ++pair)
        for (const char* copy : {"a", "b"})
            tree.Write("data/" + std::to_string(pair) + copy, "pair " + std::to_string(pair));
    const std::string small = tree.MakeFolder("small");
    const std::string factsFile = tree.PathOf("facts");
    // Runs in the child. It needs a mount table of its own, then puts a 64 KB tmpfs over the
    // folder.
    const auto mountSmall = [&] {
        return UseOwnMountTable() && ::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") == 0;
    };
    // The mount lives in the child's own mount table and goes with it: the
    // child writes down what the scan left, and the test reads it here.
    const int result = RunInChild(mountSmall, [&] {
        // The filler leaves about 4 KB free: enough for the summary of 300 pairs, but not for the
        // detailed report.
        std::ofstream(small + "filler", std::ios::binary) << std::string(60000, 'x');
        RecordingTarget target;
        ClScanEngine engine;
        engine.SetMessageTarget(&target);
        engine.m_includeFolders = {tree.Folder() + "data/"};
        engine.SetReportDir(small);
        if (!engine.StartWorker())
            return 1;
        engine.WaitForWorker();
        // The child writes its findings separated by NUL characters: the summary path, the
        // detailed path, "1" or "0" for a whole summary, the boxes joined by "|", and then each
        // name in the small folder.
        std::ofstream facts(factsFile, std::ios::binary);
        facts << engine.GetSummaryReportPath() << '\0' << engine.GetDetailedReportPath() << '\0'
              << (ReadFile(engine.GetSummaryReportPath()) == WithCrLf(ClScanReportData(engine).BuildSummaryText()))
              << '\0' << JoinTexts(target.Boxes(), "|") << '\0';
        for (const auto& name : NamesIn(small))
            facts << name << '\0';
        return 0;
    });
    // kNoChild means the mount could not be had here, so the test is skipped rather than failed.
    if (result == kNoChild)
        GTEST_SKIP() << "cannot mount a small file system here";
    ASSERT_EQ(result, 0);

    std::vector<std::string> facts;
    std::istringstream factsText(ReadFile(factsFile));
    for (std::string fact; std::getline(factsText, fact, '\0');)
        facts.push_back(fact);
    ASSERT_GE(facts.size(), 4u);
    const std::string summary = facts[0];
    ASSERT_EQ(FolderPart(summary), small);
    EXPECT_EQ(facts[1], "") << "a cut detailed report is listed";
    EXPECT_EQ(facts[2], "1") << "the summary report is not whole";
    const std::string detail = std::regex_replace(summary, std::regex("_Summary_Report_"), "_Detail_Report_");
    EXPECT_EQ(facts[3], "The detailed report could not be written: " + detail + ": " +
                  std::error_code(ENOSPC, std::generic_category()).message());
    // Only the filler and the summary remain, so the cut detailed draft left nothing behind.
    EXPECT_EQ(std::set<std::string>(facts.begin() + 4, facts.end()),
              (std::set<std::string>{"filler", NamePart(summary)}));
}

TEST(ScanReportData, AReportThatCannotBeMadeKeepsTheReason)
{
    TempTree tree;
    ClScanEngine engine;
    const std::string blocker = tree.Write("plain-file", "x");

    // The folder part is a plain file, so the draft cannot be made and it keeps ENOTDIR as its
    // reason.
    const ClReportDraft draft = ClScanReportData(engine).WriteSummaryReport(blocker + "/summary.txt");

    EXPECT_FALSE(draft.IsMade());
    EXPECT_EQ(draft.Error(), ENOTDIR);
    // No draft or stray file was left beside the plain file.
    EXPECT_EQ(NamesIn(tree.Folder()), std::set<std::string>{"plain-file"});
}

TEST(ScanReportData, AReportIsNeverPutInPlaceOverWhatStandsAtItsNameAndLeavesNothingBehind)
{
    TempTree tree;
    ClScanEngine engine;
    const ClScanReportData report(engine);
    const std::string victim = tree.Write("victim.txt", "the victim's own bytes");
    const std::string folder = tree.MakeFolder("reports");
    std::filesystem::create_symlink(victim, folder + "link");
    std::filesystem::create_hard_link(victim, folder + "hard");
    ASSERT_EQ(::mkfifo((folder + "pipe").c_str(), 0600), 0);
    tree.MakeFolder("reports/folder");
    tree.Write("reports/file", "another scan's report");
    // A plain file, a folder, a hard link and a symbolic link to the victim, and a named pipe,
    // each stand at a name a report is put in place at.
    const std::set<std::string> planted = {"file", "folder", "hard", "link", "pipe"};

    for (const auto& name : planted) {
        SCOPED_TRACE(name);
        ClReportDraft draft = report.WriteSummaryReport(folder + name);
        ASSERT_TRUE(draft.IsMade());
        // Each draft can be written, but placing it at a taken name fails with EEXIST and leaves
        // it unplaced.
        EXPECT_EQ(draft.PutInPlace(folder + name), EEXIST);
        EXPECT_EQ(draft.PlacedPath(), "");
    }

    EXPECT_EQ(ReadFile(victim), "the victim's own bytes");
    EXPECT_EQ(ReadFile(folder + "file"), "another scan's report");
    EXPECT_TRUE(std::filesystem::is_empty(folder + "folder"));
    // Nothing was added or removed, so no draft is left either.
    EXPECT_EQ(NamesIn(folder), planted);
}

TEST(ScanEngineReports, WriteReportsNamesBothFilesAfterOneStampAndCreatesMissingFolders)
{
    TempTree tree;
    ClScanEngine engine;
    AddTwoGroups(engine);
    // Neither "one" nor "two" exists yet; WriteReports must make both.
    const std::string reportDir = tree.Folder() + "one/two/";
    engine.SetReportDir(reportDir);

    engine.WriteReports();

    // The stamp is year, month, day, hour, minute and second joined by underscores, and it must be
    // the same in both names.
    const std::regex stamped(R"(Kelvaron_(Summary|Detail)_Report_(\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d)\.txt)");
    const std::string summaryName = engine.GetSummaryReportPath().substr(reportDir.size());
    const std::string detailName = engine.GetDetailedReportPath().substr(reportDir.size());
    std::smatch summaryMatch;
    std::smatch detailMatch;
    ASSERT_TRUE(std::regex_match(summaryName, summaryMatch, stamped)) << summaryName;
    ASSERT_TRUE(std::regex_match(detailName, detailMatch, stamped)) << detailName;
    EXPECT_EQ(summaryMatch[1], "Summary");
    EXPECT_EQ(detailMatch[1], "Detail");
    EXPECT_EQ(summaryMatch[2], detailMatch[2]);

    const std::string summary = ReadFile(engine.GetSummaryReportPath());
    EXPECT_EQ(summary, WithCrLf(ClScanReportData(engine).BuildSummaryText()));
    // The hand-made records show in the written file, counts and CR LF line ends included.
    EXPECT_NE(summary.find("(2.10 KB) \r\nDuplicate Files     : 3 (2.20 KB)\r\nTotal"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_regular_file(engine.GetDetailedReportPath()));
}

TEST(ScanEngineReports, AReportFolderWithoutAClosingSlashIsTheFolderTheReportsGoInto)
{
    TwoEqualFilesScan scan;
    auto& [tree, target, engine] = scan;
    // Without a closing slash, "reports" is still taken as the folder and not as the start of the
    // file names.
    engine.SetReportDir(tree.Folder() + "reports");

    ASSERT_TRUE(engine.StartWorker());
    engine.WaitForWorker();

    const std::string reports = tree.Folder() + "reports/";
    for (const std::string& path : {engine.GetSummaryReportPath(), engine.GetDetailedReportPath()}) {
        EXPECT_EQ(FolderPart(path), reports) << path;
        EXPECT_TRUE(std::filesystem::is_regular_file(path)) << path;
    }
    // Nothing beside the folder: no "reportsKelvaron_..." in its parent.
    EXPECT_EQ(NamesIn(tree.Folder()), (std::set<std::string>{"data", "reports"}));
    EXPECT_TRUE(target.Boxes().empty());
}

TEST(ScanEngineReports, AStoppedScanStillWritesBothReportsWithoutFiles)
{
    TwoEqualFilesScan scan;
    auto& [tree, target, engine] = scan;
    // Stop as soon as the worker says it is starting.
    target.OnSend([&scan](const RecordedMessage& m) {
        if (m.message == WM_STATUS_TEXT)
            scan.engine.Stop();
    });
    engine.SetReportDir(tree.Folder() + "reports/");

    ASSERT_TRUE(engine.StartWorker());
    // Waits for two WM_SCAN_STATE messages, the count Scan() below also treats as a whole scan.
    ASSERT_TRUE(target.WaitFor(WM_SCAN_STATE, 2));
    engine.WaitForWorker();

    const ClScanReportData report(engine);
    // The duration is read from the report itself, since a real scan's time is not known in
    // advance.
    const std::string summary = ExpectedSummary(kEmptyCounts, report, report.GetDurationText());
    EXPECT_EQ(ReadFile(engine.GetSummaryReportPath()), WithCrLf(summary));
    const std::string detail = ReadFile(engine.GetDetailedReportPath());
    // The detailed report must end with its file heading, its header row and no file rows,
    // followed by the summary.
    const std::string filesPart = WithCrLf("SCANNED FILES: \n" + kHeaderRow + "\n\n" + summary);
    ASSERT_GE(detail.size(), filesPart.size());
    EXPECT_EQ(detail.substr(detail.size() - filesPart.size()), filesPart);
    EXPECT_TRUE(target.Boxes().empty());
}

TEST(ScanEngineReports, TwoScansAtOnceIntoOneFolderEachKeepAndListTheirOwnTwoReports)
{
    // Two scans of tiny trees end within the same second nearly every time,
    // so their own stamps meet in most rounds.
    constexpr int kRounds = 5;
    TempTree tree;
    const std::string reportDir = tree.MakeFolder("reports");
    // Each report listed, with the folder its scan walked.
    std::map<std::string, std::string> listed;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        struct Scan {
            std::string folder;
            RecordingTarget target;
            ClScanEngine engine;
        };
        // Both scans get their own engine, target and folder but share one report folder.
        std::array<Scan, 2> scans;
        for (std::size_t i = 0; i < scans.size(); ++i) {
            const std::string folder = "round" + std::to_string(round) + "/scan" + std::to_string(i) + "/";
            tree.Write(folder + "a.txt", folder);
            tree.Write(folder + "b.txt", folder);
            scans[i].folder = tree.Folder() + folder;
            scans[i].engine.SetMessageTarget(&scans[i].target);
            scans[i].engine.m_includeFolders = {scans[i].folder};
            scans[i].engine.SetReportDir(reportDir);
        }
        for (auto& scan : scans)
            ASSERT_TRUE(scan.engine.StartWorker());
        for (auto& scan : scans)
            scan.engine.WaitForWorker();

        for (auto& scan : scans) {
            const std::string summary = scan.engine.GetSummaryReportPath();
            const std::string detail = scan.engine.GetDetailedReportPath();
            ASSERT_EQ(FolderPart(summary), reportDir) << summary;
            // One stamp for the two reports of one scan.
            EXPECT_EQ(std::regex_replace(summary, std::regex("_Summary_Report_"), "_Detail_Report_"), detail);
            // emplace fails if a path was already listed, which would mean one scan's report took
            // another's name.
            EXPECT_TRUE(listed.emplace(summary, scan.folder).second) << summary << " was listed before";
            EXPECT_TRUE(listed.emplace(detail, scan.folder).second) << detail << " was listed before";
            EXPECT_EQ(ReadFile(summary), WithCrLf(ClScanReportData(scan.engine).BuildSummaryText()));
            EXPECT_TRUE(scan.target.Boxes().empty());
        }
    }

    // No report replaced another: every file listed is there, the detailed
    // ones naming their own scan's folder and files, and nothing else is.
    std::set<std::string> names;
    for (const auto& [path, folder] : listed) {
        names.insert(NamePart(path));
        if (path.find("_Detail_Report_") == std::string::npos)
            continue;
        const std::string detail = ReadFile(path);
        EXPECT_NE(detail.find("SCAN LOCATIONS: \r\n1," + folder + "\r\n"), std::string::npos) << path;
        EXPECT_NE(detail.find("  " + folder + "a.txt\r\n"), std::string::npos) << path;
    }
    // Each round adds two reports per scan, so four names a round, and no more stand in the
    // folder.
    EXPECT_EQ(names.size(), 4u * kRounds);
    EXPECT_EQ(NamesIn(reportDir), names);
}

TEST(ScanEngineReports, ReportsThatCannotBeWrittenAreToldOnceAScan)
{
    TempTree tree;
    tree.Write("data/a.txt", "same");
    tree.Write("data/b.txt", "same");
    // A folder below a plain file can be made by nobody, not even by root.
    const std::string reportDir = tree.Write("plain-file", "x") + "/reports/";
    RecordingTarget target;
    ClScanEngine engine;
    engine.SetMessageTarget(&target);
    engine.m_includeFolders = {tree.Folder() + "data/"};
    engine.SetReportDir(reportDir);

    for (int scan = 1; scan <= 2; ++scan) {
        ASSERT_TRUE(engine.StartWorker());
        engine.WaitForWorker();
        EXPECT_EQ(engine.m_results.size(), 2u);
        EXPECT_EQ(engine.GetSummaryReportPath(), "");
        EXPECT_EQ(engine.GetDetailedReportPath(), "");
    }
    const std::string told = "The scan reports could not be written in " + reportDir + ":\n" +
        std::error_code(ENOTDIR, std::generic_category()).message();
    // One warning box per scan, each with the same text.
    EXPECT_EQ(target.Boxes(), (std::vector<std::string>{told, told}));
    EXPECT_EQ(target.BoxTypes(), (std::vector<unsigned>{MB_OK | MB_ICONWARNING, MB_OK | MB_ICONWARNING}));
}

namespace {

enum class Planted { symbolicLink, hardLink, namedPipe, folder };

// The names of the two reports of a scan stamped at `time`, in `folder`.
std::array<std::string, 2> ReportNamesAt(const std::string& folder, system_clock::time_point time)
{
    // The stamp has a resolution of one second, so every scan starting within the same second gets
    // the same names.
    const std::string stamp = ClDateTime{time, true}.Format("%Y_%m_%d_%H_%M_%S");
    return {folder + "Kelvaron_Summary_Report_" + stamp + ".txt", folder + "Kelvaron_Detail_Report_" + stamp + ".txt"};
}

// Something planted at the names the reports of a scan starting now would
// take. The names carry the local time to the second, so every name of the
// next seconds is taken.
class ReportNamesTaken : public ::testing::Test {
protected:
    // Names are planted for ten seconds from now, longer than these tiny scans take. A scan's
    // first free stamp is then the second just after them.
    static constexpr int kPlantedSeconds = 10;
    // More than the seconds a scan tries, and the seconds it may take.
    static constexpr int kEveryStampTried = 80;
    static constexpr const char* kVictimBytes = "the victim's own bytes";

    void SetUp() override
    {
        m_tree.Write("data/a.txt", "same");
        m_tree.Write("data/b.txt", "same");
        m_victim = m_tree.Write("victim.txt", kVictimBytes);
        m_engine.SetMessageTarget(&m_target);
        m_engine.m_includeFolders = {m_tree.Folder() + "data/"};
    }

    // A writer stuck opening a planted pipe is let go by a reader, so that a
    // failing test ends instead of hanging.
    void TearDown() override
    {
        // Non-blocking readers are opened before the worker is joined; otherwise a worker blocked
        // opening a pipe for writing would never return.
        std::vector<int> readers;
        for (const auto& path : m_planted)
            if (std::filesystem::is_fifo(path))
                readers.push_back(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        m_engine.WaitForWorker();
        for (const int fd : readers)
            if (fd >= 0)
                ::close(fd);
    }

    // Plants `kind` at the names of the reports given (both by default) of each
    // of the next `count` seconds in a new report folder, and makes it the engine's.
    void Plant(Planted kind, const std::string& folderName, std::vector<int> reports = {0, 1},
               int count = kPlantedSeconds)
    {
        m_reportDir = m_tree.MakeFolder(folderName);
        m_engine.SetReportDir(m_reportDir);
        // Taken before planting, so the names planted and the next free stamp are both counted
        // from this instant.
        m_plantedFrom = system_clock::now();
        m_plantedSeconds = count;
        for (int second = 0; second < count; ++second) {
            const auto names = ReportNamesAt(m_reportDir, m_plantedFrom + seconds(second));
            for (const int report : reports)
                PlantAt(kind, names[static_cast<std::size_t>(report)]);
        }
    }

    // Every folder planted is still there, and empty.
    void ExpectPlantedFoldersEmpty() const
    {
        for (const auto& path : m_planted) {
            // symlink_status keeps a planted link to the victim file from being followed; only
            // real folders are checked.
            if (std::filesystem::is_directory(std::filesystem::symlink_status(path))) {
                EXPECT_TRUE(std::filesystem::is_empty(path)) << path;
            }
        }
    }

    void PlantAt(Planted kind, const std::string& path)
    {
        std::error_code error;
        switch (kind) {
        case Planted::symbolicLink:
            std::filesystem::create_symlink(m_victim, path, error);
            break;
        case Planted::hardLink:
            std::filesystem::create_hard_link(m_victim, path, error);
            break;
        case Planted::namedPipe:
            // mkfifo sets errno on failure, and that value becomes the error checked below.
            error.assign(::mkfifo(path.c_str(), 0600) == 0 ? 0 : errno, std::generic_category());
            break;
        case Planted::folder:
            std::filesystem::create_directory(path, error);
            break;
        }
        // A failed plant ends the helper before its path is recorded.
        ASSERT_FALSE(error) << path << ": " << error.message();
        m_planted.push_back(path);
    }

    // Runs a whole scan; false when it did not end in good time.
    bool Scan()
    {
        // A whole scan sends two WM_SCAN_STATE messages, counted on top of those from earlier
        // scans with this target. The wait is limited to 60 seconds so that a hang fails the test
        // instead.
        const std::size_t ended = m_target.Count(WM_SCAN_STATE) + 2;
        if (!m_engine.StartWorker())
            return false;
        if (!m_target.WaitFor(WM_SCAN_STATE, ended, std::chrono::seconds(60)))
            return false;
        m_engine.WaitForWorker();
        return true;
    }

    bool WasPlanted(const std::string& path) const
    {
        return std::find(m_planted.begin(), m_planted.end(), path) != m_planted.end();
    }

    // Both reports stand as new regular files of the usual mode under the
    // names of the first second after those planted, holding what the scan
    // wrote; everything planted stands as it was.
    void ExpectReportsAtTheNextFreeStamp()
    {
        // The names of the first second after the planted span.
        const auto expected = ReportNamesAt(m_reportDir, m_plantedFrom + seconds(m_plantedSeconds));
        EXPECT_EQ(m_engine.GetSummaryReportPath(), expected[0]);
        EXPECT_EQ(m_engine.GetDetailedReportPath(), expected[1]);
        // umask can only be read by setting it, so it is set to 0 and put back at once.
        mode_t umaskNow = ::umask(0);
        ::umask(umaskNow);
        for (const std::string& path : {m_engine.GetSummaryReportPath(), m_engine.GetDetailedReportPath()}) {
            struct stat status {};
            ASSERT_EQ(::lstat(path.c_str(), &status), 0) << path;
            ASSERT_TRUE(S_ISREG(status.st_mode)) << path;
            // One link only, so the report is not a hard link to the victim. The mode shows a new
            // file made under the current umask.
            EXPECT_EQ(status.st_nlink, 1u) << path;
            EXPECT_EQ(status.st_mode & 0777, 0666 & ~umaskNow) << path;
        }
        const std::string summary = WithCrLf(ClScanReportData(m_engine).BuildSummaryText());
        EXPECT_EQ(ReadFile(m_engine.GetSummaryReportPath()), summary);
        const std::string detail = ReadFile(m_engine.GetDetailedReportPath());
        ASSERT_GE(detail.size(), summary.size());
        // The detailed report must end with the same summary text.
        EXPECT_EQ(detail.substr(detail.size() - summary.size()), summary);
        EXPECT_EQ(m_engine.m_reportError, 0);
        EXPECT_TRUE(m_target.Boxes().empty());

        EXPECT_EQ(ReadFile(m_victim), kVictimBytes);
        ExpectPlantedFoldersEmpty();
        // The folder must hold the two reports and everything planted in it, and nothing else.
        std::set<std::string> names = {NamePart(expected[0]), NamePart(expected[1])};
        for (const auto& path : m_planted)
            if (FolderPart(path) == m_reportDir)
                names.insert(NamePart(path));
        EXPECT_EQ(NamesIn(m_reportDir), names) << "something planted went, or a draft was left behind";
    }

    TempTree m_tree;
    RecordingTarget m_target;
    ClScanEngine m_engine;
    std::string m_victim;
    std::string m_reportDir;
    system_clock::time_point m_plantedFrom;
    int m_plantedSeconds = 0;
    std::vector<std::string> m_planted;
};

} // namespace

TEST_F(ReportNamesTaken, WhateverStandsAtTheReportNamesIsKeptAndBothReportsTakeTheNextFreeStamp)
{
    // Each kind gets its own report folder. The fixture is shared across kinds, so m_planted
    // grows, and checks filter it by folder.
    for (const auto& [kind, folder] : {std::pair{Planted::symbolicLink, "symbolic"}, std::pair{Planted::hardLink, "hard"},
                                       std::pair{Planted::namedPipe, "pipes"}, std::pair{Planted::folder, "folders"}}) {
        SCOPED_TRACE(folder);
        Plant(kind, folder);
        ASSERT_TRUE(Scan()) << "the scan hangs";
        ExpectReportsAtTheNextFreeStamp();
    }
}

namespace {

// Which report names are taken, and the report folder planted for them.
struct TakenNames {
    const char* name;
    std::vector<int> reports;
};

// Index 0 is the summary report and index 1 the detailed one.
const TakenNames kTakenNames[] = {
    {"summary-taken", {0}},
    {"detailed-taken", {1}},
    {"both-taken", {0, 1}},
};

bool IsTakenIn(const TakenNames& names, std::size_t report)
{
    return std::count(names.reports.begin(), names.reports.end(), static_cast<int>(report)) != 0;
}

} // namespace

TEST_F(ReportNamesTaken, ATakenNameMovesBothReportsOnToOneLaterStamp)
{
    // A summary report put in place before its partner's name is found taken
    // is taken back: the two never stand under different stamps.
    for (const auto& names : kTakenNames) {
        SCOPED_TRACE(names.name);
        Plant(Planted::folder, names.name, names.reports);

        ASSERT_TRUE(Scan());

        ExpectReportsAtTheNextFreeStamp();
    }
}

TEST_F(ReportNamesTaken, NamesTakenAtEveryStampTriedAreToldByTheNameTaken)
{
    const std::string taken = std::error_code(EEXIST, std::generic_category()).message();
    const std::string kinds[] = {"summary", "detailed"};
    for (const auto& names : kTakenNames) {
        SCOPED_TRACE(names.name);
        const std::size_t boxesBefore = m_target.Boxes().size();
        // Eighty seconds are planted, more than the 60 the engine tries, so every stamp it tries
        // has at least one name taken.
        Plant(Planted::folder, names.name, names.reports, kEveryStampTried);

        ASSERT_TRUE(Scan());

        // What stands at the names is no report of this scan: nothing may list or open it.
        EXPECT_EQ(m_engine.GetSummaryReportPath(), "");
        EXPECT_EQ(m_engine.GetDetailedReportPath(), "");
        ExpectPlantedFoldersEmpty();
        EXPECT_EQ(m_engine.m_reportError, EEXIST);
        // One message, telling each report by its name at the scan's own
        // stamp: taken, or free and left for its partner's sake.
        const auto boxes = m_target.Boxes();
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        std::string expected = "At each of the 60 seconds tried from the scan's end on, a report name was taken\\.";
        for (std::size_t report = 0; report < 2; ++report) {
            // A taken name is told with the EEXIST message. A free name is told as left unwritten
            // for the sake of its partner. The two captured names follow in summary-then-detailed
            // order.
            expected += "\n" +
                (IsTakenIn(names, report) ? "The " + kinds[report] + " report could not be written: (.*): " + taken
                                          : "The " + kinds[report] +
                         " report was not written: its name (.*) is free, but the two reports of a scan go under "
                         "one stamp\\.");
        }
        std::smatch named;
        ASSERT_TRUE(std::regex_match(boxes.back(), named, std::regex(expected))) << boxes.back();
        // The two captured names must differ only in their kind, so they share a stamp.
        EXPECT_EQ(std::regex_replace(std::string(named[1]), std::regex("Summary_Report"), "Detail_Report"), named[2]);
        for (std::size_t report = 0; report < 2; ++report)
            EXPECT_EQ(WasPlanted(named[report + 1]), IsTakenIn(names, report)) << named[report + 1];
        std::set<std::string> planted;
        for (const auto& path : m_planted)
            if (FolderPart(path) == m_reportDir)
                planted.insert(NamePart(path));
        // The folder holds only what was planted, so no report or draft was left behind.
        EXPECT_EQ(NamesIn(m_reportDir), planted);
    }
    // One warning box for each case, and no others.
    EXPECT_EQ(m_target.BoxTypes(), std::vector<unsigned>(std::size(kTakenNames), MB_OK | MB_ICONWARNING));
}

TEST(ScanEngineReports, AReportFolderThatCannotBeMadeIsToldWithTheReasonOfTheFailedStep)
{
    // A missing folder on a read-only file system: making it fails with EROFS,
    // which the box must carry rather than what opening a file in it would say.
    TempTree tree;
    const std::string volume = tree.MakeFolder("volume");
    const std::string reportDir = volume + "reports/deeper/";
    const std::string boxesFile = tree.PathOf("boxes.txt");
    const auto mountReadOnly = [&] {
        // Binds the folder onto itself, then remounts that bind read-only, all within the child's
        // own mount table.
        return UseOwnMountTable() && ::mount(volume.c_str(), volume.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(nullptr, volume.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    };
    // The mount lives in the child's own mount table and goes with it.
    const int result = RunInChild(mountReadOnly, [&] {
        RecordingTarget target;
        ClScanEngine engine;
        engine.SetMessageTarget(&target);
        engine.SetReportDir(reportDir);
        engine.WriteReports();
        std::ofstream boxes(boxesFile, std::ios::binary);
        for (const auto& box : target.Boxes())
            boxes << box << '\0';
        // The child's exit code carries whether the engine kept EROFS as its report error.
        return engine.m_reportError == EROFS ? 0 : 1;
    });
    if (result == kNoChild)
        GTEST_SKIP() << "cannot mount a read-only folder here";

    EXPECT_EQ(result, 0) << "the reports' error is not the read-only file system's";
    const std::string told = "The scan reports could not be written in " + reportDir + ":\n" +
        std::error_code(EROFS, std::generic_category()).message();
    // Exactly one box was sent, naming the report folder and the read-only error.
    EXPECT_EQ(ReadFile(boxesFile), told + '\0');
    // The parent sees the folder without the child's mount, and no report folder was made in it.
    EXPECT_FALSE(std::filesystem::exists(reportDir));
}
