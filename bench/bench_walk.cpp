// The folder walk against `find DIR -type f` on one generated tree of 100,000
// files in nested folders, with the memory a walked record costs.
//
//   bench_walk [--benchmark_...]   (KELVARON_BENCH_DIR chooses where the tree goes)

#include "engine/ScanEngine.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

constexpr int kTopFolders = 20;
constexpr int kMiddleFolders = 10;
constexpr int kLeafFolders = 5;
constexpr int kFilesPerLeaf = 100;

// 20 x 10 x 5 leaf folders of 100 files each: 100,000 files, removed at exit.
class GeneratedTree {
public:
    GeneratedTree()
    {
        const char* base = std::getenv("KELVARON_BENCH_DIR");
        // mkdtemp needs a pattern ending in six X characters and replaces them in place, which is
        // why the pattern is a mutable string passed through data().
        std::string pattern = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                               "kelvaron-walk-XXXXXX")
                                  .string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        // m_root is set only once mkdtemp has made the folder, and every leaf folder is then built
        // under it.
        m_root = pattern;
        for (int top = 0; top < kTopFolders; ++top)
            for (int middle = 0; middle < kMiddleFolders; ++middle)
                for (int leaf = 0; leaf < kLeafFolders; ++leaf)
                    FillLeaf(m_root / ("top" + std::to_string(top)) / ("middle" + std::to_string(middle)) /
                             ("leaf" + std::to_string(leaf)));
    }
    ~GeneratedTree()
    {
        // The error_code form of remove_all reports a failure through ignored instead of throwing,
        // since an exception leaving a destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    // With copying deleted, only one object holds m_root, so the tree is removed once.
    GeneratedTree(const GeneratedTree&) = delete;
    GeneratedTree& operator=(const GeneratedTree&) = delete;

    // The root is returned with a trailing slash; this is the form given to ScanFolder and quoted
    // into both find commands.
    std::string Folder() const { return m_root.string() + "/"; }
    static constexpr int FileCount() { return kTopFolders * kMiddleFolders * kLeafFolders * kFilesPerLeaf; }

private:
    static void FillLeaf(const std::filesystem::path& folder)
    {
        std::filesystem::create_directories(folder);
        for (int i = 0; i < kFilesPerLeaf; ++i) {
            const std::string path = (folder / ("document_" + std::to_string(i) + ".dat")).string();
            const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0)
                throw std::runtime_error("cannot create " + path);
            // File sizes cycle through 0 to 6 bytes by i % 7, so file 9 holds 2 bytes and every
            // seventh file is empty.
            const std::string content(static_cast<std::size_t>(i % 7), 'x');
            // The result is kept before close so that the descriptor is closed on both paths
            // before any throw.
            const bool written = ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
            ::close(fd);
            if (!written)
                throw std::runtime_error("cannot write " + path);
        }
    }

    std::filesystem::path m_root;
};

const GeneratedTree& Tree()
{
    // The function-local static builds the tree on the first call only and removes it at program
    // exit.
    static const GeneratedTree tree;
    return tree;
}

void WalkOnce(ClScanEngine& engine)
{
    // Both the results and the walked-folder set are cleared, so every iteration starts from an
    // empty engine.
    engine.ClearResults();
    engine.m_walkedFolders.clear();
    engine.m_includePattern = "*"; // what a scan uses when no include filter is chosen
    engine.m_excludePattern.clear();
    engine.ScanFolder(Tree().Folder());
}

// Finds the first status line that starts with key and parses the number after it; strtol skips
// the blanks, so "VmRSS:   5120 kB" gives 5120. The result is 0 when no line matches.
long ReadStatusKilobytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return 0;
}

void ResetPeakResidentSize()
{
    // Writing 5 to clear_refs resets the peak resident size (VmHWM) to the current size, so the
    // later VmHWM reading covers only the walk.
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_Walk(benchmark::State& state)
{
    // Building the tree before the loop keeps its creation out of the timing.
    Tree();
    ClScanEngine engine;
    std::size_t records = 0;
    for (auto _ : state) {
        WalkOnce(engine);
        records = engine.m_results.size();
        benchmark::DoNotOptimize(records);
    }
    // records holds the count from the last iteration, which is compared with the 100,000 files
    // made.
    if (records != static_cast<std::size_t>(GeneratedTree::FileCount()))
        state.SkipWithError("the walk missed files");
    state.counters["files"] = static_cast<double>(records);
    // This kind of counter is multiplied by the iterations and divided by the total time, which
    // gives files per second.
    state.counters["files_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
}

void RunCommand(benchmark::State& state, const std::string& command)
{
    for (auto _ : state) {
        // std::system returns the shell's exit status, and anything other than 0 is treated as a
        // failure.
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("the command failed");
    }
}

// find reads the file type from the folder entries and never looks at a file itself.
void BM_FindTypeF(benchmark::State& state)
{
    RunCommand(state, "find '" + Tree().Folder() + "' -type f > /dev/null");
}

// The same, made to read each file's size and time as the walk must.
void BM_FindTypeFWithSizeAndTime(benchmark::State& state)
{
    RunCommand(state, "find '" + Tree().Folder() + "' -type f -printf '%s %T@ %p\\n' > /dev/null");
}

// Heap and peak resident memory per kept record, after one walk that keeps
// every record; "beyond_path" takes away the bytes of the path texts themselves.
void BM_WalkMemory(benchmark::State& state)
{
    Tree();
    double heapPerRecord = 0;
    double heapBeyondPath = 0;
    double peakPerRecord = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<ClScanEngine>();
        ::malloc_trim(0);
        // uordblks counts bytes in allocated chunks, so the difference after the walk is the heap
        // the engine keeps.
        const auto heapBefore = ::mallinfo2().uordblks;
        ResetPeakResidentSize();
        const long residentBefore = ReadStatusKilobytes("VmRSS:");
        state.ResumeTiming();

        WalkOnce(*engine);

        state.PauseTiming();
        const auto heapAfter = ::mallinfo2().uordblks;
        const long peakAfter = ReadStatusKilobytes("VmHWM:");
        const double records = static_cast<double>(engine->m_results.size());
        double pathBytes = 0;
        for (const auto& record : engine->m_results)
            pathBytes += static_cast<double>(record->Path().size());
        heapPerRecord = static_cast<double>(heapAfter - heapBefore) / records;
        heapBeyondPath = (static_cast<double>(heapAfter - heapBefore) - pathBytes) / records;
        // VmHWM and VmRSS are in kilobytes, hence the factor of 1024: a peak 20,000 kB above the
        // start over 100,000 records gives 204.8 bytes per record.
        peakPerRecord = static_cast<double>(peakAfter - residentBefore) * 1024.0 / records;
        // The engine is freed while timing is paused, so its teardown is not timed.
        engine.reset();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_record"] = heapPerRecord;
    state.counters["heap_bytes_beyond_path"] = heapBeyondPath;
    state.counters["peak_rss_bytes_per_record"] = peakPerRecord;
}

} // namespace

// MinTime(2.0) repeats each walk for at least two seconds.
BENCHMARK(BM_Walk)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindTypeF)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FindTypeFWithSizeAndTime)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// With three fixed iterations, the counters report the values from the last walk.
BENCHMARK(BM_WalkMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
