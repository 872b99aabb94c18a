// The document's scan-control, report, selection and dialog commands, their
// enable rules, and the document's life: new, close, the lists it hands back.

#include "DocumentFixture.h"

#include "app/CmdUI.h"
#include "app/CommandIds.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// Holds the scan worker at its first message to the main window until opened,
// so a test can look at a scan that is certainly running. The state is shared
// with the target's handler, which outlives the gate.
class WorkerGate {
public:
    // Every message sent to the target then passes through Hold, so the scan worker blocks there
    // at its first message; the pointer copied into the lambda is what keeps State alive for the
    // handler.
    explicit WorkerGate(RecordingTarget& target) : m_state(std::make_shared<State>())
    {
        target.OnSend([state = m_state](const RecordedMessage&) { state->Hold(); });
    }
    // Opening on destruction releases a worker still held when a test leaves early, such as
    // through a failed ASSERT after OnScanStart. The gate is a local of the test body, so it goes
    // before the fixture's document, whose worker would otherwise never reach its end.
    ~WorkerGate() { Open(); }
    WorkerGate(const WorkerGate&) = delete;
    WorkerGate& operator=(const WorkerGate&) = delete;

    // Blocks the test thread until the worker's first message has reached Hold, for at most 30
    // seconds. The predicate form returns at once if held is already set and rechecks after
    // spurious wakeups. A false result lets the caller fail an ASSERT instead of hanging.
    bool WaitUntilHeld()
    {
        std::unique_lock lock(m_state->mutex);
        return m_state->changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_state->held; });
    }
    // Setting open under the same mutex means a worker that has not yet reached its wait sees the
    // flag and passes straight through, and one already waiting is woken by notify_all. Open is
    // never cleared, so a second call, as from Open followed by the destructor, changes nothing.
    void Open()
    {
        std::lock_guard lock(m_state->mutex);
        m_state->open = true;
        m_state->changed.notify_all();
    }

private:
    struct State {
        // Runs on the thread that sends the message. The first call marks held, wakes
        // WaitUntilHeld and then waits for open. If Open came first, the wait's predicate is
        // already true and it returns at once.
        void Hold()
        {
            std::unique_lock lock(mutex);
            // Only the first message is held: held is never reset, so every later message of the
            // scan, and of any later scan on the same target, goes through without waiting.
            if (held)
                return;
            held = true;
            changed.notify_all();
            // The wait releases the mutex while blocked, which is what lets the test thread read
            // held in WaitUntilHeld and set open in Open.
            changed.wait(lock, [this] { return open; });
        }

        std::mutex mutex;
        std::condition_variable changed;
        bool held = false;
        bool open = false;
    };

    std::shared_ptr<State> m_state;
};

// Largest byte count; the size rows below expect a product past 64 bits to end here rather than
// wrap.
constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

class DocumentTest : public DocumentFixture {
protected:
    // A scan set-up over a small real folder.
    void UseScanFolder()
    {
        // a.txt and b.txt hold the same bytes and c.txt differs, so a finished scan lists two
        // records.
        tree.Write("scan/a.txt", "same");
        tree.Write("scan/b.txt", "same");
        tree.Write("scan/c.txt", "other");
        doc.m_includeFolders = {tree.Folder() + "scan/"};
    }

    // Waits for a WM_SCAN_FINISHED message from the worker; a test holding a WorkerGate opens it
    // first, or this wait runs out while the worker stays blocked.
    bool WaitForScanEnd() { return ui.target.WaitFor(WM_SCAN_FINISHED); }

    // OnUpdateCommand returns whether the document handles the id at all, so expecting true flags
    // an id that is not routed here; the returned value is the enable state the command UI was
    // given.
    bool IsEnabled(unsigned id)
    {
        ClCmdUI cmdUI(id);
        EXPECT_TRUE(doc.OnUpdateCommand(cmdUI)) << id;
        return cmdUI.IsEnabled();
    }
};

// One row of the size table: the two sizes with their unit strings as typed, the two enable flags,
// whether Start goes ahead, and the byte values the engine must then hold (zero in refused rows,
// where they are not checked).
struct SizeCase {
    std::uint64_t minSize;
    const char* minUnit;
    std::uint64_t maxSize;
    const char* maxUnit;
    bool minOn;
    bool maxOn;
    bool starts;
    std::uint64_t minBytes;
    std::uint64_t maxBytes;
};

// Units match without regard to case and step by 1024: 3 Kb is 3072 and 1 TB is 1099511627776,
// while B, bytes and PB count as plain bytes, as the 9 PB row shows. 1025 B against 1 KB (1024) is
// refused because both filters are on. 2^30 TB is 2^70 bytes and 2^24 TB exactly 2^64; both end at
// kMax, and the second is then above 1 TB and refused.
const SizeCase kSizeCases[] = {
    {1, "KB", 1, "B", false, false, true, 1024, 1},
    {1, "kb", 3, "Kb", false, false, true, 1024, 3072},
    {2, "mB", 1, "MB", false, false, true, 2 * 1048576ull, 1048576},
    {1, "gb", 1, "TB", false, false, true, 1073741824ull, 1099511627776ull},
    {7, "B", 7, "bytes", false, false, true, 7, 7},
    {7, "", 9, "PB", false, false, true, 7, 9},
    // Equal byte values pass.
    {1, "MB", 1024, "KB", true, true, true, 1048576, 1048576},
    // Only one filter on: no check, both values still handed over.
    {5, "MB", 1, "MB", true, false, true, 5 * 1048576ull, 1048576},
    {5, "MB", 1, "MB", false, true, true, 5 * 1048576ull, 1048576},
    // Both on, minimum above maximum: refused.
    {5, "MB", 1, "MB", true, true, false, 0, 0},
    {1025, "B", 1, "KB", true, true, false, 0, 0},
    // Past 64 bits the size saturates instead of wrapping to a small number.
    {std::uint64_t{1} << 30, "TB", kMax, "B", true, true, true, kMax, kMax},
    {std::uint64_t{1} << 24, "TB", 1, "TB", true, true, false, 0, 0},
    {kMax, "KB", 5, "B", false, true, true, kMax, 5},
};

// Each row gets its own user and document, so boxes and messages of one row are never counted in
// the next; only the global settings are reused, and each row overwrites all six size fields it
// reads.
TEST_F(DocumentTest, StartConvertsUnitsAndRefusesAMinimumAboveTheMaximum)
{
    UseScanFolder();
    ClAppSettings& settings = GetAppSettings();
    for (const SizeCase& c : kSizeCases) {
        SCOPED_TRACE(testing::Message() << c.minSize << " " << c.minUnit << " / " << c.maxSize << " " << c.maxUnit);
        ScriptedUserInterface user;
        ClKelvaronDoc document;
        document.SetMainWindow(&user);
        document.m_includeFolders = doc.m_includeFolders;
        settings.m_minSize = c.minSize;
        settings.SetMinSizeUnit(c.minUnit);
        settings.m_maxSize = c.maxSize;
        settings.SetMaxSizeUnit(c.maxUnit);
        settings.m_minSizeEnabled = c.minOn;
        settings.m_maxSizeEnabled = c.maxOn;

        // Start reads the sizes from the settings, converts them to bytes, and compares them only
        // when both filters are on.
        document.OnScanStart();

        if (c.starts) {
            EXPECT_TRUE(user.Boxes().empty());
            EXPECT_EQ(document.m_engine.m_minSize, c.minBytes);
            EXPECT_EQ(document.m_engine.m_maxSize, c.maxBytes);
            EXPECT_EQ(document.m_engine.m_minSizeOn, c.minOn);
            EXPECT_EQ(document.m_engine.m_maxSizeOn, c.maxOn);
            // Waiting for the end here keeps each row's scan inside its own iteration, before that
            // row's document goes out of scope.
            EXPECT_TRUE(user.target.WaitFor(WM_SCAN_FINISHED));
        } else {
            ASSERT_EQ(user.Boxes().size(), 1u);
            EXPECT_EQ(user.Boxes()[0],
                      "The size filters contain invalid values. The minimum file size cannot be "
                      "greater that maximum file size.");
            EXPECT_EQ(user.BoxTypes()[0], MB_ICONINFORMATION);
            // A refused start leaves the engine idle and sends nothing to the main window, so no
            // worker ran.
            EXPECT_EQ(document.m_engine.m_runState.load(), kScanIdle);
            EXPECT_TRUE(user.target.Messages().empty());
        }
        // The settings keep the values in their own units.
        EXPECT_EQ(settings.m_minSize, c.minSize);
        // The unit is kept exactly as typed, so mB stays mB rather than being normalised.
        EXPECT_EQ(settings.GetMinSizeUnit(), c.minUnit);
    }
}

TEST_F(DocumentTest, StartWithAnUnknownMethodSaysSoAndRunsNoScan)
{
    UseScanFolder();
    AddRecord(tree.Write("earlier.txt", "x"));
    // Values on both sides of the accepted range 0 through 9, including the int extremes, are each
    // refused with the number shown as read.
    for (const int method : {42, 10, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(method);
        GetAppSettings().m_checksumMethod = method;
        // ui is shared by every iteration, so each check counts from the boxes already shown.
        const std::size_t boxesBefore = ui.Boxes().size();

        doc.OnScanStart();

        ASSERT_EQ(ui.Boxes().size(), boxesBefore + 1);
        EXPECT_EQ(ui.Boxes().back(),
                  "The comparison method " + std::to_string(method) + " is not known.\nChoose one in Settings.");
        EXPECT_EQ(ui.BoxTypes().back(), MB_ICONINFORMATION);
        EXPECT_EQ(doc.m_engine.m_runState.load(), kScanIdle);
        // Kept as read, and the earlier results stay.
        EXPECT_EQ(GetAppSettings().m_checksumMethod, method);
    }
    // The refusal comes before the list is emptied and before any view update or worker message.
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    EXPECT_EQ(view.updates, 0);
    EXPECT_TRUE(ui.target.Messages().empty());
}

TEST_F(DocumentTest, StartRunsUnderEveryKnownMethod)
{
    UseScanFolder();
    // Each method gets its own document and user, so the finished message awaited belongs to that
    // method's scan.
    for (int method = 0; method <= 9; ++method) {
        SCOPED_TRACE(method);
        ScriptedUserInterface user;
        ClKelvaronDoc document;
        document.SetMainWindow(&user);
        document.m_includeFolders = doc.m_includeFolders;
        GetAppSettings().m_checksumMethod = method;

        document.OnScanStart();

        EXPECT_TRUE(user.Boxes().empty());
        // The setting reaches the engine as the same number.
        EXPECT_EQ(document.m_engine.m_comparisonMethod, method);
        ASSERT_TRUE(user.target.WaitFor(WM_SCAN_FINISHED));
        // a.txt and b.txt hold the same bytes under every method.
        EXPECT_EQ(document.m_engine.m_results.size(), 2u);
    }
}

TEST_F(DocumentTest, StartHandsTheSetUpToTheEngineAndEmptiesTheListFirst)
{
    UseScanFolder();
    doc.m_excludeFolders = {tree.Folder() + "scan/skip/"};
    doc.m_protectFolders = {"/proc/"};
    ClAppSettings& settings = GetAppSettings();
    settings.m_checksumMethod = 8;
    ClFileFilterStore& store = GetFileFilterStore();
    // The indices count into the default filter lists that the fixture restored with
    // ResetToDefaults.
    store.m_includeFilters[7].m_selected = true; // "Text Files"
    store.m_excludeFilters[0].m_selected = true; // "Adobe Acrobat Files"
    AddRecord(tree.Write("old.txt", "x"));
    // Holding the worker at its first message keeps the run state at Running while the checks
    // below run; without it the scan of three small files could already be over.
    WorkerGate gate(ui.target);

    doc.OnScanStart();

    // Start empties the earlier result and updates the view once before the scan runs.
    EXPECT_TRUE(doc.m_engine.m_results.empty());
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanRunning);
    EXPECT_EQ(view.updates, 1);
    EXPECT_EQ(doc.m_engine.m_includeFolders, doc.m_includeFolders);
    EXPECT_EQ(doc.m_engine.m_excludeFolders, doc.m_excludeFolders);
    EXPECT_EQ(doc.m_engine.m_protectedFolders, doc.m_protectFolders);
    // Masks reach the engine upper-cased, as *.TXT and *.PDF show.
    EXPECT_EQ(doc.m_engine.m_includeMasks, (std::vector<std::string>{"*", "*.TXT", "*.RTF"}));
    EXPECT_EQ(doc.m_engine.m_excludeMasks, (std::vector<std::string>{"*.PDF"}));
    EXPECT_EQ(doc.m_engine.m_comparisonMethod, 8);
    EXPECT_EQ(doc.m_engine.m_reportDir, settings.GetReportDir());
    // Opened before waiting, or WaitForScanEnd would time out with the worker still blocked.
    gate.Open();
    EXPECT_TRUE(WaitForScanEnd());
}

TEST_F(DocumentTest, StartWhileRunningChecksTheSizesAndDoesNothingElse)
{
    UseScanFolder();
    WorkerGate gate(ui.target);
    doc.OnScanStart();
    ASSERT_TRUE(gate.WaitUntilHeld());
    const int updatesBefore = view.updates;

    // Both filters on with 2 above 1 is refused even while the scan still runs.
    GetAppSettings().m_minSizeEnabled = true;
    GetAppSettings().m_maxSizeEnabled = true;
    GetAppSettings().m_minSize = 2;
    GetAppSettings().m_maxSize = 1;
    doc.OnScanStart();
    ASSERT_EQ(ui.Boxes().size(), 1u);

    GetAppSettings().m_minSizeEnabled = false;
    // With the minimum off the pair passes, yet nothing further happens: no box, no view update,
    // and the engine keeps the maximum the first Start gave it, so the 1 set here never reaches
    // it.
    doc.OnScanStart();
    EXPECT_EQ(ui.Boxes().size(), 1u);
    EXPECT_EQ(view.updates, updatesBefore);
    EXPECT_EQ(doc.m_engine.m_maxSize, 0u);
    gate.Open();
    EXPECT_TRUE(WaitForScanEnd());
}

TEST_F(DocumentTest, CommandsAreEnabledByRunState)
{
    // These need an idle engine: each is on only when no scan is running or paused, with or
    // without results.
    const unsigned idleOnly[] = {ID_SCAN_START, ID_SCAN_RESET, ID_EXPORT_LIST, ID_SETTINGS,
                                 ID_FILE_NEW,   ID_FILE_OPEN,  ID_FILE_CLOSE};
    // These act on the list: on only when idle and the list is not empty.
    const unsigned resultCommands[] = {ID_SELECT_ALL,         ID_SELECT_AUTO,    ID_SELECT_INVERT, ID_SELECT_CLEAR,
                                       ID_DELETE_PERMANENTLY, ID_DELETE_RECYCLE, ID_DELETE_MOVE};
    struct Expectation {
        const char* state;
        bool idle, stop, pause, resume, results;
    };
    // Stop is on while a scan runs or is paused, Pause only while running, Resume only while
    // paused. The two menu buttons are always on, and the update check is handled without Enable
    // being called, so its command UI keeps its own state.
    auto check = [&](const Expectation& e) {
        SCOPED_TRACE(e.state);
        for (const unsigned id : idleOnly)
            EXPECT_EQ(IsEnabled(id), e.idle) << id;
        for (const unsigned id : resultCommands)
            EXPECT_EQ(IsEnabled(id), e.results) << id;
        EXPECT_EQ(IsEnabled(ID_SCAN_STOP), e.stop);
        EXPECT_EQ(IsEnabled(ID_SCAN_PAUSE), e.pause);
        EXPECT_EQ(IsEnabled(ID_SCAN_RESUME), e.resume);
        EXPECT_TRUE(IsEnabled(ID_SELECT_MENU));
        EXPECT_TRUE(IsEnabled(ID_DELETE_MENU));
        ClCmdUI update(ID_CHECK_FOR_UPDATE);
        EXPECT_TRUE(doc.OnUpdateCommand(update));
        EXPECT_FALSE(update.WasEnableCalled());
    };

    check({"idle, no results", true, false, false, false, false});
    AddRecord(tree.Write("a.txt", "a"));
    check({"idle with results", true, false, false, false, true});

    UseScanFolder();
    WorkerGate gate(ui.target);
    doc.OnScanStart();
    ASSERT_TRUE(gate.WaitUntilHeld());
    // Start has emptied the list, and the list commands are off while the scan runs.
    check({"running", false, true, true, false, false});
    doc.OnScanPause();
    check({"paused", false, true, false, true, false});
    doc.OnScanResume();
    check({"resumed", false, true, true, false, false});
    gate.Open();
    ASSERT_TRUE(WaitForScanEnd());
}

TEST_F(DocumentTest, PauseResumeAndStopChangeOnlyWhatTheirStateAllows)
{
    // With no scan, Pause, Resume and Stop change neither the state, nor the stop request, nor the
    // view.
    doc.OnScanPause();
    doc.OnScanResume();
    doc.OnScanStop();
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanIdle);
    EXPECT_EQ(doc.m_engine.m_stopRequest.load(), 0);
    EXPECT_EQ(view.updates, 0);

    UseScanFolder();
    WorkerGate gate(ui.target);
    doc.OnScanStart();
    ASSERT_TRUE(gate.WaitUntilHeld());
    // Resume while running and a second Pause while paused are both ignored.
    doc.OnScanResume();
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanRunning);
    doc.OnScanPause();
    doc.OnScanPause();
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanPaused);
    const int updatesBefore = view.updates;

    // Stop while paused: the request is set, the state stays until the worker sees it.
    doc.OnScanStop();
    EXPECT_EQ(doc.m_engine.m_stopRequest.load(), 1);
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanPaused);
    // Stop updates the view once, even with the worker still blocked.
    EXPECT_EQ(view.updates, updatesBefore + 1);
    gate.Open();
    ASSERT_TRUE(WaitForScanEnd());
    // Once released, the worker sees the request and the engine returns to Idle.
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanIdle);
}

TEST_F(DocumentTest, ClosingIsRefusedWhileRunningAndEndsAPausedScan)
{
    UseScanFolder();
    doc.m_includeFolders.push_back(tree.MakeFolder("more"));
    WorkerGate gate(ui.target);
    doc.OnScanStart();
    ASSERT_TRUE(gate.WaitUntilHeld());
    // A running scan refuses closing whether or not a frame is named.
    EXPECT_FALSE(doc.CanCloseFrame(nullptr));
    EXPECT_FALSE(doc.CanCloseFrame(&ui));

    doc.OnScanPause();
    // A paused scan does not stand in the way of closing.
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    gate.Open();
    // Opening the gate first lets the paused worker reach its end when OnCloseDocument stops it;
    // the include list, with the extra folder, is then handed to the settings.
    doc.OnCloseDocument();

    // The worker is gone before the document closes.
    EXPECT_EQ(doc.m_engine.m_runState.load(), kScanIdle);
    EXPECT_EQ(ui.target.Count(WM_SCAN_FINISHED), 1u);
    EXPECT_EQ(ui.closeRequests, 1);
    EXPECT_EQ(GetAppSettings().m_includeFolders, doc.m_includeFolders);
}

TEST_F(DocumentTest, DestroyingTheDocumentWhilePausedEndsTheWorker)
{
    UseScanFolder();
    {
        // user is declared before document, so the main window it talks to outlives the document's
        // destructor, and the gate's state stays reachable from user.target through the handler.
        ScriptedUserInterface user;
        auto document = std::make_unique<ClKelvaronDoc>();
        document->SetMainWindow(&user);
        document->m_includeFolders = doc.m_includeFolders;
        WorkerGate gate(user.target);
        document->OnScanStart();
        ASSERT_TRUE(gate.WaitUntilHeld());
        document->OnScanPause();
        gate.Open();
        // Destroying the paused document ends the worker: its one finished message has arrived by
        // the time reset returns.
        document.reset();
        EXPECT_EQ(user.target.Count(WM_SCAN_FINISHED), 1u);
    }
}

TEST_F(DocumentTest, SelectionCommandsSetTheCheckMarksAndLeaveTheModifiedFlag)
{
    // a and c start checked and b does not; the cases then run in order on these marks: invert
    // gives F T F, all gives T T T, invert gives F F F, all again, and clear gives F F F.
    AddRecord(tree.Write("a.txt", "a"), 1, true);
    AddRecord(tree.Write("b.txt", "a"), 1, false);
    AddRecord(tree.Write("c.txt", "c"), 2, true);
    struct Case {
        unsigned id;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {ID_SELECT_INVERT, {false, true, false}},  {ID_SELECT_ALL, {true, true, true}},
        {ID_SELECT_INVERT, {false, false, false}}, {ID_SELECT_ALL, {true, true, true}},
        {ID_SELECT_CLEAR, {false, false, false}},
    };
    // Both modified states are tried; the marks of a and c are restored before each pass, and b is
    // already clear after the last case.
    for (const bool modified : {false, true}) {
        doc.SetModifiedFlag(modified);
        doc.m_engine.m_results[0]->m_checked = true;
        doc.m_engine.m_results[2]->m_checked = true;
        for (const Case& c : cases) {
            const int updatesBefore = view.updates;
            const int cursorsBefore = ui.waitCursorUses;
            ASSERT_TRUE(doc.OnCommand(c.id));
            std::vector<bool> checked;
            for (const auto& record : doc.m_engine.m_results)
                checked.push_back(record->m_checked);
            EXPECT_EQ(checked, c.expected) << c.id;
            EXPECT_EQ(doc.IsModified(), modified);
            // Each command updates the view once and takes the wait cursor once, leaving its depth
            // at 0 when it returns.
            EXPECT_EQ(view.updates, updatesBefore + 1);
            EXPECT_EQ(ui.waitCursorUses, cursorsBefore + 1);
            EXPECT_EQ(ui.waitCursorDepth, 0);
        }
    }
}

TEST_F(DocumentTest, AutoSelectAppliesTheRulesOnlyWhenTheDialogIsConfirmed)
{
    const std::string older = tree.Write("g1/older.txt", "same");
    const std::string newer = tree.Write("g1/newer.txt", "same");
    // older.txt is set one hour before newer.txt with the same content, so the rules have a clear
    // choice inside group 1.
    std::filesystem::last_write_time(older, std::filesystem::last_write_time(newer) - std::chrono::hours(1));
    AddRecord(older, 1);
    AddRecord(newer, 1);
    AddRecord(tree.Write("g2/only.txt", "x"), 2, true);

    // A cancelled dialog leaves every mark as it was and updates nothing.
    ui.autoSelect = [](ClAutoSelectionRules&) { return IDCANCEL; };
    doc.OnSelectAuto();
    EXPECT_EQ(ui.autoSelectDialogs, 1);
    EXPECT_FALSE(doc.m_engine.m_results[0]->m_checked);
    EXPECT_TRUE(doc.m_engine.m_results[2]->m_checked);
    EXPECT_EQ(view.updates, 0);

    ui.autoSelect = [](ClAutoSelectionRules&) { return IDOK; };
    // Confirmed with the default rules: the older copy is marked, the newer one kept, and the lone
    // record of group 2 loses its mark; the modified flag stays clear.
    doc.OnSelectAuto();
    EXPECT_TRUE(doc.m_engine.m_results[0]->m_checked);
    EXPECT_FALSE(doc.m_engine.m_results[1]->m_checked);
    EXPECT_FALSE(doc.m_engine.m_results[2]->m_checked);
    EXPECT_EQ(view.updates, 1);
    EXPECT_FALSE(doc.IsModified());

    // The dialog edits the settings' own rules: keep the oldest.
    ui.autoSelect = [](ClAutoSelectionRules& rules) {
        rules = {ClAutoSelectionData{kAutoSelModified, false, 0, 1}};
        return IDOK;
    };
    doc.OnSelectAuto();
    EXPECT_FALSE(doc.m_engine.m_results[0]->m_checked);
    // With the single rule the marks swap: the older copy is now kept and the newer one marked.
    EXPECT_TRUE(doc.m_engine.m_results[1]->m_checked);
    EXPECT_EQ(GetAppSettings().m_autoSelection.size(), 1u);
}

TEST_F(DocumentTest, ResetEmptiesTheListAndKeepsTheReports)
{
    AddRecord(tree.Write("a.txt", "a"));
    doc.m_engine.m_summaryReportPath = tree.Write("summary.txt", "s");
    // Reset clears the results but leaves the report paths, with one view update.
    doc.OnScanReset();
    EXPECT_TRUE(doc.m_engine.m_results.empty());
    EXPECT_EQ(doc.m_engine.GetSummaryReportPath(), tree.PathOf("summary.txt"));
    EXPECT_EQ(view.updates, 1);
}

TEST_F(DocumentTest, AReportThatIsMissingIsToldAndOneThatExistsIsOpened)
{
    // No report path yet, and a path to a file that is not there, both give the same plain OK box
    // and open no viewer.
    doc.OnReportSummary();
    doc.m_engine.m_detailedReportPath = tree.PathOf("gone.txt");
    doc.OnReportDetailed();
    EXPECT_EQ(ui.Boxes(),
              (std::vector<std::string>{"Summary report was not found.", "Detailed report was not found."}));
    EXPECT_EQ(ui.BoxTypes(), (std::vector<unsigned>{MB_OK, MB_OK}));
    EXPECT_FALSE(IsEnabled(ID_REPORT_SUMMARY));
    EXPECT_FALSE(IsEnabled(ID_REPORT_DETAILED));
    EXPECT_TRUE(ui.viewedFiles.empty());

    const std::string report = tree.Write("reports/Kelvaron_Detail_Report.txt", "report");
    doc.m_engine.m_detailedReportPath = report;
    // The new path is looked up and the file is found.
    EXPECT_TRUE(IsEnabled(ID_REPORT_DETAILED));
    doc.OnReportDetailed();
    const std::string summary = tree.Write("reports/Kelvaron_Summary_Report.txt", "summary");
    doc.m_engine.m_summaryReportPath = summary;
    doc.OnReportSummary();
    // Handed to the main window's one launcher, which tells a failure itself,
    // under the normal cursor.
    EXPECT_EQ(ui.viewedFiles, (std::vector<std::string>{report, summary}));
    EXPECT_EQ(ui.viewedUnderWaitCursor, (std::vector<bool>{false, false}));
    // No new box: the two are still those from the missing reports.
    EXPECT_EQ(ui.Boxes().size(), 2u);
}

TEST_F(DocumentTest, AReportIsLookedForOncePerPathAndAgainWhenOpened)
{
    const std::string summary = tree.Write("summary.txt", "s");
    doc.m_engine.m_summaryReportPath = summary;
    EXPECT_TRUE(IsEnabled(ID_REPORT_SUMMARY));
    // The enable rule runs at every idle tick and does not look at the disk again.
    std::filesystem::remove(summary);
    EXPECT_TRUE(IsEnabled(ID_REPORT_SUMMARY));
    // Opening looks again, finds the file gone and says so, and from then on the enable rule
    // treats that path as missing.
    doc.OnReportSummary();
    EXPECT_EQ(ui.Boxes(), std::vector<std::string>{"Summary report was not found."});
    EXPECT_FALSE(IsEnabled(ID_REPORT_SUMMARY));
    // A new scan's report is looked for afresh.
    doc.m_engine.m_summaryReportPath = tree.Write("next-summary.txt", "s");
    EXPECT_TRUE(IsEnabled(ID_REPORT_SUMMARY));
}

TEST_F(DocumentTest, NewDocumentKeepsTheFolderListsAndTheResults)
{
    // The settings hold the lists of the last save; New starts from the lists as they stand.
    ClAppSettings& settings = GetAppSettings();
    // /old/ stands for the lists of an earlier save; New overwrites it with the document's own
    // include list.
    settings.m_includeFolders = {"/old/"};
    doc.m_includeFolders = {"/data/"};
    doc.m_excludeFolders = {"/data/tmp/"};
    doc.m_protectFolders = {"/usr/"};
    AddRecord(tree.Write("a.txt", "a"));
    doc.SetModifiedFlag(true);
    // The answer to the save question is No, so New goes on without saving.
    ui.QueueAnswer(IDNO);

    ASSERT_TRUE(doc.NewDocumentFile());
    EXPECT_EQ(doc.m_includeFolders, std::vector<std::string>{"/data/"});
    EXPECT_EQ(doc.m_excludeFolders, std::vector<std::string>{"/data/tmp/"});
    EXPECT_EQ(doc.m_protectFolders, std::vector<std::string>{"/usr/"});
    EXPECT_EQ(settings.m_includeFolders, doc.m_includeFolders);
    EXPECT_EQ(doc.m_engine.m_results.size(), 1u);
    // The results stay, but the document counts as unchanged.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(ui.Boxes(), (std::vector<std::string>{"Save changes to Untitled?"}));

    // A folder already in the list is appended again; no duplicate check is made.
    doc.AddIncludeFolder("/data/");
    EXPECT_EQ(doc.m_includeFolders, (std::vector<std::string>{"/data/", "/data/"}));
}

TEST_F(DocumentTest, CloseHandsTheListsBackToTheSettings)
{
    doc.m_includeFolders = {"/a/"};
    doc.m_excludeFolders = {"/a/b/"};
    // The empty protect list is handed over too, leaving the settings' list empty.
    doc.m_protectFolders = {};
    doc.OnCloseDocument();
    EXPECT_EQ(GetAppSettings().m_includeFolders, doc.m_includeFolders);
    EXPECT_EQ(GetAppSettings().m_excludeFolders, doc.m_excludeFolders);
    EXPECT_TRUE(GetAppSettings().m_protectFolders.empty());
    EXPECT_EQ(ui.closeRequests, 1);
}

TEST_F(DocumentTest, ASaveQuestionCancelledKeepsTheFrameOpen)
{
    doc.SetModifiedFlag(true);
    ui.QueueAnswer(IDCANCEL);
    // Cancel on the Yes/No/Cancel warning keeps the frame open.
    EXPECT_FALSE(doc.CanCloseFrame(&ui));
    EXPECT_EQ(ui.BoxTypes(), (std::vector<unsigned>{MB_YESNOCANCEL | MB_ICONWARNING}));
    // No frame named: no question.
    EXPECT_TRUE(doc.CanCloseFrame(nullptr));
    EXPECT_EQ(ui.Boxes().size(), 1u);
}

TEST_F(DocumentTest, RemoveFileTakesOutOnlyThatRecord)
{
    AddRecord(tree.Write("a.txt", "a"));
    const ClFileInfo& middle = AddRecord(tree.Write("b.txt", "b"));
    AddRecord(tree.Write("c.txt", "c"));
    ClFileInfo stranger;
    // Records are matched by address, so one not in the list removes nothing; when the middle one
    // goes, the others keep their order.
    doc.RemoveFile(&stranger);
    EXPECT_EQ(doc.m_engine.m_results.size(), 3u);
    doc.RemoveFile(&middle);
    EXPECT_EQ(ResultPaths(), (std::vector<std::string>{tree.PathOf("a.txt"), tree.PathOf("c.txt")}));
}

TEST_F(DocumentTest, DialogCommandsRunTheirDialogs)
{
    // Each dialog command returns handled and opens its dialog once.
    EXPECT_TRUE(doc.OnCommand(ID_CHECK_FOR_UPDATE));
    EXPECT_TRUE(doc.OnCommand(ID_SETTINGS));
    EXPECT_EQ(ui.updateDialogs, 1);
    EXPECT_EQ(ui.settingsDialogs, 1);
    // The menu buttons and the application's own commands are not the document's.
    EXPECT_FALSE(doc.OnCommand(ID_SELECT_MENU));
    EXPECT_FALSE(doc.OnCommand(ID_FILE_NEW));
    EXPECT_FALSE(doc.OnCommand(12345));
    ClCmdUI unknown(12345);
    // Update requests for an unknown id or for ID_FILE_SAVE are not handled here either.
    EXPECT_FALSE(doc.OnUpdateCommand(unknown));
    ClCmdUI save(ID_FILE_SAVE);
    EXPECT_FALSE(doc.OnUpdateCommand(save));
}

} // namespace

TEST_F(DocumentTest, WithoutAMainWindowNothingHappensThatTheUserMustAllow)
{
    // Two checked copies of the same content and a summary report on disk give each command below
    // something to act on.
    AddRecord(tree.Write("a.txt", "same"), 1, true);
    AddRecord(tree.Write("b.txt", "same"), 1, true);
    doc.m_engine.m_summaryReportPath = tree.Write("summary.txt", "s");
    doc.SetModifiedFlag();
    // With the main window gone, no question can be asked and no dialog shown.
    doc.SetMainWindow(nullptr);

    // Nobody answers Yes, chooses a file or a folder, or reads a report.
    for (const unsigned id : {ID_DELETE_PERMANENTLY, ID_DELETE_RECYCLE, ID_DELETE_MOVE, ID_EXPORT_LIST,
                              ID_REPORT_SUMMARY, ID_SELECT_AUTO, ID_SETTINGS})
        EXPECT_TRUE(doc.OnCommand(id)) << id;
    // Open without a window changes nothing either: the list, the files and the marks stay as they
    // were.
    doc.OnFileOpen();
    EXPECT_EQ(ResultPaths(), (std::vector<std::string>{tree.PathOf("a.txt"), tree.PathOf("b.txt")}));
    EXPECT_TRUE(std::filesystem::exists(tree.PathOf("a.txt")));
    EXPECT_TRUE(doc.m_engine.m_results[0]->m_checked);
    // The question before a changed set-up is dropped is answered No.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(ui.Boxes().empty());
}
