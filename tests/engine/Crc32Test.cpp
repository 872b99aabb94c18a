/*
 * Tests the CRC-32 code at two levels. The core functions (bytewise over the first slice table,
 * sliced, Crc32UpdateFast and Crc32Of) are checked against one another and the standard check
 * value. The file readers reached through ClScanEngine::ReadCrc32 under comparison methods 0 to 7
 * must all give the same CRC and the same XXH3-128 content hash. Core updates start from
 * 0xFFFFFFFF and the caller inverts the result, while Crc32Of does both itself. Error cases cover
 * missing, empty and unreadable files, the dynamic reader before Init, and methods outside 0 to 7.
 */
#include "engine/ComparisonMethods.h"
#include "engine/Crc32Core.h"
#include "engine/Crc32Dynamic.h"
#include "engine/Crc32Static.h"
#include "engine/ScanEngine.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>
#include <xxhash.h>

namespace {

// The expected CRC of the three bytes "abc"; every reader must produce it for a file holding just
// those bytes.
constexpr std::uint32_t kCrcOfAbc = 0x352441C2u;

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed)
{
    // A fixed seed gives the same bytes on every run, so a failing size and offset can be
    // reproduced.
    std::mt19937 generator(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(generator());
    return bytes;
}

std::uint32_t ReferenceCrc(const std::uint8_t* data, std::size_t size)
{
    // The bytewise loop over table 0 serves as the reference for the faster paths, seeded with all
    // ones and inverted at the end.
    return ~Crc32UpdateBytewise(kCrc32SliceTables[0], 0xFFFFFFFFu, data, size);
}

// Uses a fresh engine per call, so the method set here is its only setting. It returns ReadCrc32's
// status, 0 on success, and fills crc and, when given, the content hash.
int RunReader(int method, const std::string& path, std::uint32_t& crc, ClContentHash* hash = nullptr)
{
    ClScanEngine engine;
    engine.m_comparisonMethod = method;
    return engine.ReadCrc32(path, crc, hash);
}

} // namespace

TEST(Crc32CoreTest, CheckValuesOfTheStandard)
{
    const std::string check = "123456789";
    const auto* data = reinterpret_cast<const std::uint8_t*>(check.data());
    EXPECT_EQ(ReferenceCrc(data, check.size()), 0xCBF43926u);
    EXPECT_EQ(~Crc32UpdateSliced(kCrc32SliceTables, 0xFFFFFFFFu, data, check.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32Of(check.data(), check.size()), 0xCBF43926u);
    EXPECT_EQ(Crc32Of("abc", 3), kCrcOfAbc);
    // The static reader's table must hold the standard values at these two sample entries.
    EXPECT_EQ(ClCrc32Static::s_crcTable[1], 0x77073096u);
    EXPECT_EQ(ClCrc32Static::s_crcTable[255], 0x2D02EF8Du);
}

TEST(Crc32CoreTest, FastAndSlicedAgreeWithTheTableForEveryLengthAndAlignment)
{
    const auto bytes = RandomBytes(4096 + 64, 7);
    // Offsets 0 to 15 and lengths 0 to 300 give every start alignment and many short and uneven
    // lengths to both fast paths; ASSERT stops at the first mismatch instead of printing
    // thousands.
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 300; ++size) {
            const std::uint8_t* data = bytes.data() + offset;
            const std::uint32_t expected = ReferenceCrc(data, size);
            ASSERT_EQ(~Crc32UpdateSliced(kCrc32SliceTables, 0xFFFFFFFFu, data, size), expected) << size;
            ASSERT_EQ(Crc32Of(data, size), expected) << "offset " << offset << " size " << size;
        }
    }
    EXPECT_EQ(Crc32Of(bytes.data(), bytes.size()), ReferenceCrc(bytes.data(), bytes.size()));
}

TEST(Crc32CoreTest, FeedingInPiecesGivesTheSameValue)
{
    const auto bytes = RandomBytes(100000, 3);
    std::uint32_t crc = 0xFFFFFFFFu;
    // Piece sizes grow as 1, 4, 13, 40, 121 and so on, clipped at the end by min; carrying the
    // uninverted state between pieces must give the one-shot result.
    for (std::size_t at = 0, step = 1; at < bytes.size(); at += step, step = step * 3 + 1)
        crc = Crc32UpdateFast(crc, bytes.data() + at, std::min(step, bytes.size() - at));
    EXPECT_EQ(~crc, ReferenceCrc(bytes.data(), bytes.size()));
}

TEST(Crc32ReaderTest, EveryCrcMethodGivesTheStandardValueOfAbc)
{
    TempTree tree;
    const std::string path = tree.Write("abc.txt", "abc");
    const XXH128_hash_t expectedHash = XXH3_128bits("abc", 3);
    for (int method = 0; method <= 7; ++method) {
        SCOPED_TRACE(g_comparisonMethodNames[method]);
        std::uint32_t crc = 0;
        ClContentHash hash;
        EXPECT_EQ(RunReader(method, path, crc, &hash), 0);
        EXPECT_EQ(crc, kCrcOfAbc);
        EXPECT_EQ(hash, (ClContentHash{expectedHash.low64, expectedHash.high64}));
    }
}

TEST(Crc32ReaderTest, FilesAboveTheMappingWindowGiveOneValueUnderEveryMethod)
{
    TempTree tree;
    // 10 MiB plus three 4 KiB pages plus 17 bytes goes past the mapping window and ends partway
    // into a page; method 0 supplies the reference every other method must match.
    const std::uint64_t size = 10 * 1024 * 1024 + 4096 * 3 + 17;
    const std::string path = tree.WriteSized("big.bin", size, 11);
    std::uint32_t expected = 0;
    ClContentHash expectedHash;
    ASSERT_EQ(RunReader(0, path, expected, &expectedHash), 0);
    for (int method = 1; method <= 7; ++method) {
        std::uint32_t crc = 0;
        ClContentHash hash;
        EXPECT_EQ(RunReader(method, path, crc, &hash), 0) << method;
        EXPECT_EQ(crc, expected) << method;
        EXPECT_EQ(hash, expectedHash) << method;
    }
}

TEST(Crc32ReaderTest, MissingEmptyAndUnreadableFiles)
{
    TempTree tree;
    const std::string missing = tree.PathOf("missing.bin");
    const std::string empty = tree.Write("empty.bin", "");
    // A folder opens but cannot be read, as a file on a failing disk.
    const std::string folder = tree.MakeFolder("folder");
    for (int method = 0; method <= 7; ++method) {
        SCOPED_TRACE(method);
        std::uint32_t crc = 1;
        EXPECT_NE(RunReader(method, missing, crc), 0);
        // A failed read sets crc to 0 rather than leaving the caller's value.
        EXPECT_EQ(crc, 0u);
        crc = 1;
        EXPECT_EQ(RunReader(method, empty, crc), 0);
        // An empty file succeeds with CRC 0: all ones inverted with no byte fed in.
        EXPECT_EQ(crc, 0u);
        EXPECT_NE(RunReader(method, folder, crc), 0);
        ClScanEngine engine;
        engine.m_comparisonMethod = method;
        // ComputeCrc32 gives 0 for a failure as well, so by itself it cannot tell a failed read
        // from an empty file.
        EXPECT_EQ(engine.ComputeCrc32(missing), 0u);
        EXPECT_EQ(engine.ComputeCrc32(folder), 0u);
    }
}

TEST(Crc32ReaderTest, StreamReadersAnswerTwentyThreeForAMissingFile)
{
    TempTree tree;
    std::uint32_t crc = 0;
    // Methods 0 and 4 report kCrcReadFailed for a missing file, while method 1 passes on the
    // system's ENOENT.
    EXPECT_EQ(RunReader(0, tree.PathOf("missing"), crc), kCrcReadFailed);
    EXPECT_EQ(RunReader(4, tree.PathOf("missing"), crc), kCrcReadFailed);
    EXPECT_EQ(RunReader(1, tree.PathOf("missing"), crc), ENOENT);
}

TEST(Crc32ReaderTest, DynamicReaderWithoutItsTableFails)
{
    TempTree tree;
    const std::string path = tree.Write("abc.txt", "abc");
    ClCrc32Dynamic reader;
    std::uint32_t crc = 1;
    // Before Init the dynamic reader has no table, so it fails and clears crc; after Init the same
    // file gives the expected CRC.
    EXPECT_EQ(reader.FileCrc32Io(path, crc), kCrcReadFailed);
    EXPECT_EQ(crc, 0u);
    reader.Init();
    EXPECT_EQ(reader.FileCrc32Io(path, crc), 0);
    EXPECT_EQ(crc, kCrcOfAbc);
}

TEST(Crc32ReaderTest, OtherMethodsReadNothing)
{
    TempTree tree;
    const std::string path = tree.Write("abc.txt", "abc");
    // Methods outside 0 to 7 compute no CRC and are not CRC methods; 8 and 9 are still valid scan
    // methods elsewhere.
    for (const int method : {-1, 8, 9, 10}) {
        ClScanEngine engine;
        engine.m_comparisonMethod = method;
        EXPECT_EQ(engine.ComputeCrc32(path), 0u) << method;
        EXPECT_FALSE(engine.IsCrcMethod());
    }
}
