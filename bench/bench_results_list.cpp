// The duplicate list over a million records: a refresh with the first paint,
// scrolling to the end, checking all and inverting (the records' flags set as
// the document's commands set them, then the list refreshed and painted), and
// collecting the checked rows; and, over 50,000 rows, the results menu's
// delete of every row once the files are gone. Run on Qt's offscreen platform
// unless another is named. The counter view_bytes_per_row is the resident
// memory the list (model, view and header) adds per row, measured around its
// first refresh.

#include "app/DocumentView.h"
#include "app/KelvaronDoc.h"
#include "engine/ScanEngine.h"
#include "ui/results/ResultsModel.h"
#include "ui/results/ResultsView.h"

#include <QApplication>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kRecords = 1'000'000;

long ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * 4096;
}

// One engine with a million records in groups of two, and the list over it.
struct ListBench {
    ListBench()
    {
        engine.m_results.reserve(kRecords);
        for (int i = 0; i < kRecords; ++i) {
            auto record = std::make_unique<ClFileInfo>();
            record->SetPath("/home/user/data/folder" + std::to_string(i / 100) + "/file" + std::to_string(i) + ".dat");
            record->m_size = 4096 + std::uint64_t(i / 2);
            record->m_group = i / 2 + 1;
            record->m_created = 132000000000000000ull + std::uint64_t(i) * 10'000'000ull;
            record->m_lastWritten = record->m_created;
            engine.m_results.push_back(std::move(record));
        }
        view.resize(1000, 700);
        view.show();
        const long before = ResidentBytes();
        RefreshAndPaint();
        bytesPerRow = double(ResidentBytes() - before) / kRecords;
    }
    void RefreshAndPaint()
    {
        view.Refresh();
        Paint();
    }
    void Paint()
    {
        QCoreApplication::processEvents();
        view.viewport()->repaint();
    }

    ClScanEngine engine;
    ClResultsView view{engine};
    double bytesPerRow = 0;
};

ListBench& Bench()
{
    static ListBench bench;
    return bench;
}

void BM_ResetAndFirstPaint(benchmark::State& state)
{
    ListBench& bench = Bench();
    for (auto _ : state)
        bench.RefreshAndPaint();
    state.counters["view_bytes_per_row"] = bench.bytesPerRow;
    state.counters["model_bytes"] = double(sizeof(ClResultsModel));
}

void BM_ScrollToEnd(benchmark::State& state)
{
    ListBench& bench = Bench();
    for (auto _ : state) {
        state.PauseTiming();
        bench.view.scrollToTop();
        bench.Paint();
        state.ResumeTiming();
        bench.view.scrollToBottom();
        bench.Paint();
    }
    if (bench.view.verticalScrollBar()->value() != bench.view.verticalScrollBar()->maximum())
        state.SkipWithError("not at the end");
}

template <bool (*NewState)(bool)>
void BM_SetAllChecked(benchmark::State& state)
{
    ListBench& bench = Bench();
    for (auto _ : state) {
        for (const auto& record : bench.engine.m_results)
            record->m_checked = NewState(record->m_checked);
        bench.RefreshAndPaint();
    }
}

bool All(bool)
{
    return true;
}
bool Invert(bool checked)
{
    return !checked;
}

void BM_CollectCheckedRows(benchmark::State& state)
{
    ListBench& bench = Bench();
    const ClResultsModel& model = bench.view.Model();
    for (std::size_t i = 0; i < bench.engine.m_results.size(); ++i)
        bench.engine.m_results[i]->m_checked = i % 2 == 1;
    for (auto _ : state) {
        std::vector<ClFileInfo*> checked;
        for (int row = 0; row < model.rowCount(); ++row) {
            if (ClFileInfo* record = model.Record(row); record->m_checked)
                checked.push_back(record);
        }
        benchmark::DoNotOptimize(checked.data());
        if (checked.size() != std::size_t(kRecords / 2))
            state.SkipWithError("wrong count");
    }
}

// The list as a view of the document: refreshed at each update, as the form refreshes it.
class ClRefreshingList : public ClDocumentView {
public:
    explicit ClRefreshingList(ClResultsView& list) : m_list(list) {}
    void OnUpdate(ClDocumentView*, long, void*) override { m_list.Refresh(); }

private:
    ClResultsView& m_list;
};

// Every row selected and sent to the trash, as the results menu's delete does
// once the user has agreed, when no file is there any more (their folder is
// gone): what is timed is looking at each file once, taking all the rows out of
// the results and refreshing and painting the list.
void BM_DeleteEveryRowOfFilesGone(benchmark::State& state)
{
    constexpr int kRows = 50'000;
    ClKelvaronDoc doc;
    ClResultsView view(doc.m_engine);
    ClRefreshingList refreshing(view);
    doc.AddView(&refreshing);
    view.resize(1000, 700);
    view.show();
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kRows; ++i) {
            auto record = std::make_unique<ClFileInfo>();
            record->SetPath("/nonexistent-kelvaron-bench/folder" + std::to_string(i / 100) + "/file" +
                            std::to_string(i) + ".dat");
            record->m_group = i / 2 + 1;
            doc.m_engine.m_results.push_back(std::move(record));
        }
        view.Refresh();
        view.selectAll();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        const std::vector<ClFileInfo*> selected = view.SelectedRecords();
        doc.RecycleFiles(std::vector<const ClFileInfo*>(selected.begin(), selected.end()));
        QCoreApplication::processEvents();
        view.viewport()->repaint();
        if (!doc.m_engine.m_results.empty())
            state.SkipWithError("rows left");
    }
    doc.RemoveView(&refreshing);
}

BENCHMARK(BM_ResetAndFirstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollToEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAllChecked<All>)->Name("BM_SelectAll")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetAllChecked<Invert>)->Name("BM_Invert")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollectCheckedRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryRowOfFilesGone)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
