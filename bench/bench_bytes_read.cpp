// How many bytes a scan reads from its files under each comparison method, on
// three files of 64 MiB and one size: two equal, the third differing from them
// only in the middle, so that their edges do not tell them apart and all three
// must be read whole. The ideal is 192 MiB and the edges.
//
// BM_BytesReadOfTenNames: one file of 64 MiB with ten names and a copy of it.
// The names of one file are one file: the ideal is 128 MiB and the edges.
//
// The count wraps the calls that bring file bytes in: read and pread, and the
// length of every file mapping (methods 2 and 6 read through mapped views).
//
//   bench_bytes_read [--benchmark_...]   (KELVARON_BENCH_DIR chooses where the files go)

#include "engine/ComparisonMethods.h"
#include "engine/ScanEngine.h"

#include <benchmark/benchmark.h>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t kFileSize = 64 * 1024 * 1024;
constexpr double kMiB = 1024.0 * 1024.0;

// Bytes brought in while counting is on; the scan's threads all add to it.
std::atomic<bool> g_counting{false};
std::atomic<std::uint64_t> g_bytesRead{0};

void Count(long bytes)
{
    if (bytes > 0 && g_counting.load(std::memory_order_relaxed))
        g_bytesRead.fetch_add(static_cast<std::uint64_t>(bytes), std::memory_order_relaxed);
}

} // namespace

// The program's own read calls, and those of the C++ library's streams, come
// here before the C library's.
extern "C" ssize_t read(int fd, void* buffer, std::size_t size)
{
    const long count = ::syscall(SYS_read, fd, buffer, size);
    Count(count);
    return count;
}

extern "C" ssize_t pread64(int fd, void* buffer, std::size_t size, off_t offset)
{
    const long count = ::syscall(SYS_pread64, fd, buffer, size, offset);
    Count(count);
    return count;
}

extern "C" ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset)
{
    return pread64(fd, buffer, size, offset);
}

extern "C" void* mmap64(void* address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    const long mapped = ::syscall(SYS_mmap, address, length, protection, flags, fd, offset);
    if (mapped < 0 && mapped > -4096) {
        errno = static_cast<int>(-mapped);
        return MAP_FAILED;
    }
    if (fd >= 0)
        Count(static_cast<long>(length));
    return reinterpret_cast<void*>(mapped);
}

extern "C" void* mmap(void* address, std::size_t length, int protection, int flags, int fd, off_t offset)
{
    return mmap64(address, length, protection, flags, fd, offset);
}

namespace {

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::mt19937_64 generator(seed);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = generator();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

// A folder of its own for the bench's files, which `fill` writes; removed at exit.
class BenchFolder {
public:
    explicit BenchFolder(const std::function<void(const BenchFolder&)>& fill)
    {
        const char* base = std::getenv("KELVARON_BENCH_DIR");
        std::string pattern = (std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) /
                               "kelvaron-bytes-XXXXXX")
                                  .string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        m_folder = pattern + "/";
        fill(*this);
    }
    ~BenchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& Folder() const { return m_folder; }

    void Write(const std::string& name, const std::string& content) const
    {
        std::ofstream file(m_folder + name, std::ios::binary);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!file)
            throw std::runtime_error("cannot write " + m_folder + name);
    }

private:
    std::string m_folder;
};

const BenchFolder& ThreeFiles()
{
    static const BenchFolder files([](const BenchFolder& folder) {
        std::string content = RandomBytes(kFileSize, 7);
        folder.Write("equal-1.bin", content);
        folder.Write("equal-2.bin", content);
        content[kFileSize / 2] = static_cast<char>(content[kFileSize / 2] ^ 0x5A);
        folder.Write("middle.bin", content);
    });
    return files;
}

const BenchFolder& TenNamesAndACopy()
{
    static const BenchFolder files([](const BenchFolder& folder) {
        const std::string content = RandomBytes(kFileSize, 11);
        folder.Write("name-0.bin", content);
        for (int i = 1; i < 10; ++i)
            std::filesystem::create_hard_link(folder.Folder() + "name-0.bin",
                                              folder.Folder() + "name-" + std::to_string(i) + ".bin");
        folder.Write("copy.bin", content);
    });
    return files;
}

// Scans the folder under the method given by the bench's argument and reports
// the bytes read, also as a multiple of `wholeFiles` files read once.
void MeasureBytesRead(benchmark::State& state, const BenchFolder& files, double wholeFiles)
{
    const int method = static_cast<int>(state.range(0));
    const std::string_view name = g_comparisonMethodNames.at(static_cast<std::size_t>(method));
    state.SetLabel(std::string(name.data(), name.size()));
    std::uint64_t bytes = 0;
    std::size_t groups = 0;
    for (auto _ : state) {
        ClScanEngine engine;
        engine.m_includeFolders = {files.Folder()};
        engine.m_comparisonMethod = method;
        g_bytesRead = 0;
        g_counting = true;
        engine.FindDuplicates();
        g_counting = false;
        bytes = g_bytesRead.load();
        groups = static_cast<std::size_t>(engine.m_statistics.m_groupCount);
    }
    if (groups != 1)
        state.SkipWithError("the equal files were not found");
    state.counters["MiB_read"] = static_cast<double>(bytes) / kMiB;
    state.counters["times_whole_files"] = static_cast<double>(bytes) / (wholeFiles * kFileSize);
}

void BM_BytesRead(benchmark::State& state)
{
    MeasureBytesRead(state, ThreeFiles(), 3.0);
}
BENCHMARK(BM_BytesRead)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BytesReadOfTenNames(benchmark::State& state)
{
    MeasureBytesRead(state, TenNamesAndACopy(), 2.0);
}
BENCHMARK(BM_BytesReadOfTenNames)->DenseRange(0, 9)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
