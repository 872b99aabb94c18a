// Throughput of the file readers behind the comparison methods, on one file of
// 64 MiB that stays in the page cache (warm reads), and of the CRC-32 cores on
// memory.
//
//   bench_checksum [--benchmark_...]   (KELVARON_BENCH_DIR chooses where the file goes)

#include "engine/ComparisonMethods.h"
#include "engine/Crc32Core.h"
#include "engine/ScanEngine.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>
#include <xxhash.h>

namespace {

constexpr std::size_t kFileSize = 64 * 1024 * 1024;

std::vector<char> RandomBytes(std::size_t size)
{
    std::vector<char> bytes(size);
    std::mt19937_64 generator(42);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t value = generator();
        std::memcpy(bytes.data() + i, &value, 8);
    }
    return bytes;
}

// The file every benchmark reads, removed at exit.
class BenchFile {
public:
    BenchFile()
    {
        const char* base = std::getenv("KELVARON_BENCH_DIR");
        const std::filesystem::path folder = base ? base : std::filesystem::temp_directory_path();
        m_path = (folder / ("kelvaron-checksum-" + std::to_string(::getpid()) + ".bin")).string();
        const auto bytes = RandomBytes(kFileSize);
        std::ofstream file(m_path, std::ios::binary);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!file)
            throw std::runtime_error("cannot write " + m_path);
    }
    ~BenchFile() { std::filesystem::remove(m_path); }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

const std::string& FilePath()
{
    static const BenchFile file;
    return file.Path();
}

void BM_Crc32Method(benchmark::State& state)
{
    ClScanEngine engine;
    engine.m_comparisonMethod = static_cast<int>(state.range(0));
    state.SetLabel(std::string(g_comparisonMethodNames[static_cast<std::size_t>(state.range(0))]));
    FilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.ComputeCrc32(FilePath()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Crc32Method)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// What the checksum pass does for methods 0 to 7: the CRC-32 and the content hash in one read.
void BM_Crc32WithContentHash(benchmark::State& state)
{
    ClScanEngine engine;
    engine.m_comparisonMethod = static_cast<int>(state.range(0));
    FilePath();
    for (auto _ : state) {
        std::uint32_t crc = 0;
        ClContentHash hash;
        benchmark::DoNotOptimize(engine.ReadCrc32(FilePath(), crc, &hash));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Crc32WithContentHash)->Arg(3)->Arg(5)->Arg(6)->Unit(benchmark::kMillisecond);

void BM_Md5(benchmark::State& state)
{
    ClScanEngine engine;
    FilePath();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.ComputeMd5(FilePath()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kFileSize);
}
BENCHMARK(BM_Md5)->Unit(benchmark::kMillisecond);

// The cores on 1 MiB in memory: 0 table byte by byte, 1 slicing-by-16,
// 2 the fastest the processor offers, 3 XXH3-128 for comparison.
void BM_Crc32Core(benchmark::State& state)
{
    static const std::vector<char> bytes = RandomBytes(1024 * 1024);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto kind = state.range(0);
    static constexpr const char* kLabels[] = {"bytewise", "slicing-by-16", "fastest", "xxh3-128"};
    state.SetLabel(kind == 2 && Crc32HasCarrylessMultiply() ? "carry-less multiply" : kLabels[kind]);
    for (auto _ : state) {
        std::uint32_t crc = 0xFFFFFFFFu;
        if (kind == 0)
            crc = Crc32UpdateBytewise(kCrc32SliceTables[0], crc, data, bytes.size());
        else if (kind == 1)
            crc = Crc32UpdateSliced(kCrc32SliceTables, crc, data, bytes.size());
        else if (kind == 2)
            crc = Crc32UpdateFast(crc, data, bytes.size());
        else
            crc = static_cast<std::uint32_t>(XXH3_128bits(data, bytes.size()).low64);
        benchmark::DoNotOptimize(crc);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_Crc32Core)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
