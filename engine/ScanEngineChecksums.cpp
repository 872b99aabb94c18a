#include "engine/ScanEngine.h"

#include "engine/ComparisonMethods.h"
#include "engine/Crc32Dynamic.h"
#include "engine/Crc32FileReading.h"
#include "engine/Crc32Static.h"
#include "engine/KeyDigest.h"
#include "engine/KeyWorkers.h"
#include "engine/Md5Hash.h"
#include "engine/TextHelpers.h"
#include "engine/UniqueFileSurvey.h"
#include "platform/FileHandle.h"
#include "platform/FileStamp.h"

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <tuple>

namespace {

// The key every empty file shares; empty files are never read.
constexpr const char* kEmptyFileChecksumText = "0000000000000";

bool IsDigestMethod(int method)
{
    return method == kMethodMd5 || method == kMethodBinary;
}

// Methods 0 and 4 read through a stream, 2 and 6 through mapped views, the
// others by plain reads.
ClReadWay ReadWayOf(int method)
{
    if (method == 0 || method == 4)
        return ClReadWay::Stream;
    if (method == 2 || method == 6)
        return ClReadWay::Mapping;
    return ClReadWay::Reads;
}

// The tight-loop readers (3 and 7, and the CRC-32 of method 9, which is
// method 3's) take the processor's fastest CRC-32; the others slice through
// the table. Both give the same value.
const Crc32SliceTables* CrcTablesOf(int method)
{
    const bool fastest = method == 3 || method == 7 || IsDigestMethod(method);
    return fastest ? nullptr : &kCrc32SliceTables;
}

// The errno value behind a reader's result code: the stream tells only that it
// failed, and a mapping that could not learn the size has no errno of its own.
int ReadErrorOf(ClReadWay way, int code)
{
    const bool withoutErrno =
        (way == ClReadWay::Stream && code != ECANCELED) || (way == ClReadWay::Mapping && code == kCrcSizeUnknown);
    return code != 0 && withoutErrno ? EIO : code;
}

using ResultList = std::vector<std::unique_ptr<ClFileInfo>>;

// The file a record names as the walk saw it: its identity, size and last
// write. Names that agree in all of them hold the same bytes.
auto WalkedFileOf(const ClFileInfo& record)
{
    return std::tie(record.m_device, record.m_inode, record.m_size, record.m_lastWritten);
}

// Hands every byte of a file to the key pass once, however many names it
// has: the pool keys the first name of each file in list order, and the
// scan's thread gives that key to the later names when their turn comes, so
// the first name is always done by then.
class ClKeysOfOneFile {
public:
    explicit ClKeysOfOneFile(const ResultList& records) : m_firstName(FirstNamesOf(records)), m_keyed(m_firstName) {}

    // Read by the pool: true for the names whose key is read from the file.
    bool IsFirstName(std::size_t item) const { return m_firstName[item] == item; }

    // On the scan's thread, once the item was handed out: a later name takes
    // the key of the name last read. When that read failed, the failure may
    // be the path's own (a name removed or moved since the walk), so this
    // name is read, and on success it keys the names after it. Returns why
    // this name could not be read, or 0.
    int GiveKey(std::size_t item, const ClScanEngine& engine, ClFileInfo& record, const ResultList& records)
    {
        const std::size_t first = m_firstName[item];
        if (first == item || record.m_knownUnique)
            return 0;
        const ClFileInfo& keyed = *records[m_keyed[first]];
        if (keyed.m_valid && !keyed.m_knownUnique) {
            CopyKey(keyed, record);
            return 0;
        }
        const int error = engine.ComputeKey(record);
        if (record.m_valid)
            m_keyed[first] = item;
        return error;
    }

private:
    static std::vector<std::size_t> FirstNamesOf(const ResultList& records)
    {
        std::vector<std::size_t> first(records.size());
        std::iota(first.begin(), first.end(), std::size_t{0});
        // Inode 0 is an identity not known; empty files are never read.
        std::vector<std::size_t> named;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i]->m_inode != 0 && records[i]->m_size != 0)
                named.push_back(i);
        const auto byFileThenPosition = [&](std::size_t a, std::size_t b) {
            return std::tuple_cat(WalkedFileOf(*records[a]), std::tie(a)) <
                std::tuple_cat(WalkedFileOf(*records[b]), std::tie(b));
        };
        std::sort(named.begin(), named.end(), byFileThenPosition);
        for (std::size_t k = 1; k < named.size(); ++k)
            if (WalkedFileOf(*records[named[k - 1]]) == WalkedFileOf(*records[named[k]]))
                first[named[k]] = first[named[k - 1]];
        return first;
    }

    static void CopyKey(const ClFileInfo& from, ClFileInfo& to)
    {
        to.m_crc32 = from.m_crc32;
        to.m_checksumText = from.m_checksumText;
        to.m_contentHash = from.m_contentHash;
        to.m_valid = from.m_valid;
    }

    const std::vector<std::size_t> m_firstName;
    // Scan's thread only: for each first name, the name whose key the later ones take.
    std::vector<std::size_t> m_keyed;
};

} // namespace

int ClScanEngine::ReadCrc32(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    crc32 = 0;
    ClCrc32Dynamic dynamic;
    if (m_comparisonMethod >= 0 && m_comparisonMethod <= 3)
        dynamic.Init();
    switch (m_comparisonMethod) {
    case 0:
        return dynamic.FileCrc32Streams(path, crc32, contentHash);
    case 1:
        return dynamic.FileCrc32Io(path, crc32, contentHash);
    case 2:
        return dynamic.FileCrc32Filemap(path, crc32, contentHash);
    case 3:
        return dynamic.FileCrc32Assembly(path, crc32, contentHash);
    case 4:
        return ClCrc32Static::FileCrc32Streams(path, crc32, contentHash);
    case 5:
        return ClCrc32Static::FileCrc32Io(path, crc32, contentHash);
    case 6:
        return ClCrc32Static::FileCrc32Filemap(path, crc32, contentHash);
    case 7:
        return ClCrc32Static::FileCrc32Assembly(path, crc32, contentHash);
    default:
        return -1;
    }
}

std::uint32_t ClScanEngine::ComputeCrc32(const std::string& path) const
{
    if (!IsCrcMethod())
        return 0;
    std::uint32_t crc32 = 0;
    // A file read only in part has no CRC-32 of its own.
    return ReadCrc32(path, crc32, nullptr) == 0 ? crc32 : 0;
}

std::string ClScanEngine::ComputeMd5(const std::string& path) const
{
    ClMd5Hash hash(path);
    if (!hash.IsOpen())
        return {};
    while (!IsStopRequested() && hash.HashNextChunk()) {}
    return hash.GetDigestText();
}

int ClScanEngine::ComputeKey(ClFileInfo& record) const
{
    if (record.m_size == 0) {
        record.m_crc32 = 0;
        record.SetChecksumText(kEmptyFileChecksumText);
        return 0;
    }
    if (record.m_knownUnique || IsWalkOnly())
        return 0;
    const int error = ReadKey(record);
    record.m_valid = error == 0;
    return error;
}

int ClScanEngine::ReadKey(ClFileInfo& record) const
{
    const int method = m_comparisonMethod;
    const bool digestText = IsDigestMethod(method);
    // One read feeds all the key needs. Neither a CRC-32 nor an MD5 digest shows
    // that two files are equal (MD5 collisions are made at will): a 128-bit
    // content hash of the same bytes backs every key.
    ClKeyDigest digest({CrcTablesOf(method), true, digestText});
    const std::string path = record.GetPath();
    const ClReadWay way = ReadWayOf(method);
    // Plain reads end at the walked size and the stamp below tells whether a
    // regular file of that size was read: the look before reading is spared.
    // A mapping or a stream must know first that it has a regular file.
    int error = 0;
    const ClFileHandle file = way == ClReadWay::Reads ? ClFileHandle::OpenForBoundedReading(path, error)
                                                      : ClFileHandle::OpenForReading(path, error);
    if (!file.IsOpen())
        return error;
    ClReadLimits limits;
    limits.expectedSize = record.m_size;
    // A digest reads in its own chunks. Every reader looks for a stop before
    // each block, so a stop never waits for the end of a large file.
    if (digestText)
        limits.chunkSize = ClMd5Hash::kChunkSize;
    limits.stopRequested = [this] { return IsStopRequested(); };
    if (const int code = FeedOpenFile(file, way, digest, limits); code != 0)
        return ReadErrorOf(way, code);
    // The key stands for the file as walked only when it was not changed since:
    // a file that grew while it was read would pair by the bytes it had.
    if (GetFileStamp(file.Descriptor()) != ClFileStamp{record.m_size, record.m_lastWritten})
        return ClWalkTrace::kChangedSinceWalk;
    record.m_contentHash = digest.ContentHash();
    if (!digestText) {
        record.m_crc32 = digest.Crc32();
        return 0;
    }
    std::string text = digest.FinishMd5();
    if (text.empty())
        return ClWalkTrace::kDigestFailed;
    // Binary: the digest, "_" and the CRC-32 in decimal.
    if (method == kMethodBinary) {
        text += '_';
        text += UInt64ToString(digest.Crc32());
    }
    record.SetChecksumText(text);
    return 0;
}

void ClScanEngine::CalculateChecksums()
{
    const std::size_t count = m_results.size();
    ClUniqueFileSurvey survey(m_results);
    ClKeyWorkers::Jobs jobs;
    if (!IsWalkOnly()) {
        // Files whose edges no other file of their size shares are never read whole.
        jobs.surveys.push_back({[&](std::size_t item) { survey.ReadEdges(item); }, [&] { survey.MarkUnique(); }});
    }
    ClKeysOfOneFile names(m_results);
    // Why each first name could not be read, or 0: each slot is written by the
    // one thread that keys its item, and read once the item is handed out.
    std::vector<int> readErrors(count, 0);
    jobs.compute = [&](std::size_t item) {
        if (names.IsFirstName(item))
            readErrors[item] = ComputeKey(*m_results[item]);
    };
    jobs.mustStop = [this] { return CheckPauseAndStop(); };
    ClKeyWorkers workers(count, std::move(jobs));
    // The keys are computed ahead by the pool; this thread reports in item order.
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 10 == 0)
            SendStatusText(FormatText("Scanning Engine : Calculating checksum - %ld/%ld - %s", static_cast<long>(i + 1),
                                      static_cast<long>(count), m_results[i]->Path().c_str()));
        // While the workers hold in a pause, this thread holds with them.
        if (workers.WaitFor(i, [this] { (void)CheckPauseAndStop(); }))
            TellUnreadFile(*m_results[i],
                           names.IsFirstName(i) ? readErrors[i] : names.GiveKey(i, *this, *m_results[i], m_results));
        else if (!IsStopRequested())
            m_results[i]->m_valid = false;
        if (CheckPauseAndStop())
            break;
    }
}

void ClScanEngine::TellUnreadFile(const ClFileInfo& record, int error)
{
    // A read ended by a stop failed nothing: the stopped scan keeps no results.
    if (error != 0 && error != ECANCELED)
        m_walkTrace.AddUnreadFile(record.GetPath(), error);
}
