#include "engine/ScanEngine.h"

#include "engine/ComparisonMethods.h"
#include "engine/Crc32Dynamic.h"
#include "engine/Crc32Static.h"
#include "engine/KeyWorkers.h"
#include "engine/Md5Hash.h"
#include "engine/TextHelpers.h"
#include "engine/UniqueFileSurvey.h"

namespace {

// The key every empty file shares; empty files are never read.
constexpr const char* kEmptyFileChecksumText = "0000000000000";

bool IsKnownMethod(int method)
{
    return method >= 0 && method <= kMethodBinary;
}

} // namespace

int ClScanEngine::ReadCrc32(const std::string& path, std::uint32_t& crc32, ClContentHash* contentHash) const
{
    crc32 = 0;
    ClCrc32Dynamic dynamic;
    if (m_comparisonMethod >= 0 && m_comparisonMethod <= 3)
        dynamic.Init();
    switch (m_comparisonMethod) {
    case 0: return dynamic.FileCrc32Streams(path, crc32, contentHash);
    case 1: return dynamic.FileCrc32Io(path, crc32, contentHash);
    case 2: return dynamic.FileCrc32Filemap(path, crc32, contentHash);
    case 3: return dynamic.FileCrc32Assembly(path, crc32, contentHash);
    case 4: return ClCrc32Static::FileCrc32Streams(path, crc32, contentHash);
    case 5: return ClCrc32Static::FileCrc32Io(path, crc32, contentHash);
    case 6: return ClCrc32Static::FileCrc32Filemap(path, crc32, contentHash);
    case 7: return ClCrc32Static::FileCrc32Assembly(path, crc32, contentHash);
    default: return -1;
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
    while (!IsStopRequested() && hash.HashNextChunk()) {
    }
    return hash.GetDigestText();
}

void ClScanEngine::ComputeKey(ClFileInfo& record) const
{
    if (record.m_size == 0) {
        record.m_crc32 = 0;
        record.SetChecksumText(kEmptyFileChecksumText);
        return;
    }
    if (record.m_knownUnique)
        return;
    if (IsCrcMethod()) {
        // The content hash comes from the same read: a CRC-32 alone does not
        // show that two files are equal.
        record.m_valid = ReadCrc32(record.Path(), record.m_crc32, &record.m_contentHash) == 0;
        return;
    }
    if (m_comparisonMethod == kMethodMd5) {
        record.SetChecksumText(ComputeMd5(record.Path()));
        record.m_valid = !record.m_checksumText.empty();
        return;
    }
    if (m_comparisonMethod == kMethodBinary) {
        record.SetChecksumText(ComputeBinaryText(record.Path()));
        record.m_valid = !record.m_checksumText.empty();
    }
}

std::string ClScanEngine::ComputeBinaryText(const std::string& path) const
{
    ClCrc32Dynamic table;
    table.Init();
    std::uint32_t crc32 = 0;
    // A file that cannot be read through is not worth its digest.
    if (table.FileCrc32Assembly(path, crc32) != 0)
        return {};
    const std::string digest = ComputeMd5(path);
    return digest.empty() ? digest : digest + "_" + UInt64ToString(crc32);
}

void ClScanEngine::CalculateChecksums()
{
    const std::size_t count = m_results.size();
    ClUniqueFileSurvey survey(m_results, [this] { return IsStopRequested(); });
    ClKeyWorkers::Jobs jobs;
    if (IsKnownMethod(m_comparisonMethod)) {
        jobs.surveys.push_back({[&](std::size_t item) { survey.ReadEdges(item); }, [&] { survey.MarkUnique(); }});
        // An MD5 digest costs far more than a read: digest only files whose
        // content hash another file shares.
        if (!IsCrcMethod())
            jobs.surveys.push_back({[&](std::size_t item) { survey.ReadContent(item); }, [&] { survey.MarkUnique(); }});
    }
    jobs.compute = [&](std::size_t item) { ComputeKey(*m_results[item]); };
    jobs.mustStop = [this] { return CheckPauseAndStop(); };
    ClKeyWorkers workers(count, std::move(jobs));
    // The keys are computed ahead by the pool; this thread reports in item order.
    for (std::size_t i = 0; i < count; ++i) {
        if (i % 10 == 0)
            SendStatusText(FormatText("Scanning Engine : Calculating checksum - %ld/%ld - %s", static_cast<long>(i + 1),
                                      static_cast<long>(count), m_results[i]->Path().c_str()));
        if (!workers.WaitFor(i) && !IsStopRequested())
            m_results[i]->m_valid = false;
        if (CheckPauseAndStop())
            break;
    }
}
