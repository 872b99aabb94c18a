#include "engine/ScanEngine.h"

#include "engine/ComparisonMethods.h"
#include "engine/FileComparators.h"
#include "engine/TextHelpers.h"

#include <algorithm>

namespace {

using ResultList = std::vector<std::unique_ptr<ClFileInfo>>;

// Deletes the marked records in one sweep, keeping the order of the others.
void RemoveMarked(ResultList& results, const std::vector<bool>& marked)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < results.size(); ++i)
        if (!marked[i])
            results[kept++] = std::move(results[i]);
    results.resize(kept);
}

} // namespace

int ClScanEngine::FindDuplicates()
{
    // Start refuses such a scan before any worker runs; a direct call walks nothing.
    if (!CanScan())
        return 0;
    m_scanThread = std::this_thread::get_id();
    m_statistics.m_filesWalked = 0;
    m_statistics.m_bytesWalked = 0;
    // A stop or pause is seen between include folders too: a list may hold
    // many folders that each end at once.
    for (const auto& folder : m_includeFolders) {
        if (CheckPauseAndStop())
            break;
        ScanFolder(folder);
    }
    SendStatistics();

    SendStatusText("Scanning Engine : Checking file sizes...");
    RemoveUniqueSizes();
    m_statistics.Compute(m_results);
    SendStatistics();

    SendStatusText("Scanning Engine : Calculating checksum....");
    CalculateChecksums();
    RemoveInvalidFiles();
    m_statistics.Compute(m_results);
    SendStatistics();

    SendStatusText("Scanning Engine : Sorting....");
    SortByKey();

    SendStatusText("Scanning Engine : Eliminating non duplicate files....");
    RemoveNonDuplicates();
    m_statistics.Compute(m_results);
    SendStatistics();

    BuildDuplicateGroups();
    m_statistics.Compute(m_results);
    SendStatistics();
    return 0;
}

void ClScanEngine::RemoveUniqueSizes()
{
    const std::size_t count = m_results.size();
    std::vector<ClFileInfo*> bySize;
    bySize.reserve(count);
    for (const auto& record : m_results)
        bySize.push_back(record.get());
    std::sort(bySize.begin(), bySize.end(),
              [](const ClFileInfo* a, const ClFileInfo* b) { return CompareFilesBySize(a, b) < 0; });

    for (std::size_t i = 1; i < count; ++i) {
        if (CheckPauseAndStop())
            break;
        if (bySize[i - 1]->m_size != bySize[i]->m_size)
            continue;
        bySize[i - 1]->m_sizeTwin = true;
        bySize[i]->m_sizeTwin = true;
        if (i % 10 == 0)
            SendStatusText(FormatText("Scanning Engine : Checking File size - %ld/%ld - %s", static_cast<long>(i),
                                      static_cast<long>(count), bySize[i]->Path().c_str()));
    }
    bySize = {};

    std::vector<bool> unique(count, false);
    long examined = 0;
    for (std::size_t p = count; p-- > 0;) {
        ++examined;
        if (CheckPauseAndStop())
            break;
        if (m_results[p]->m_sizeTwin)
            continue;
        if (p % 10 == 0)
            SendStatusText(FormatText("Scanning Engine : Eliminating non duplicate file - %ld/%ld - %s", examined,
                                      static_cast<long>(count), m_results[p]->Path().c_str()));
        unique[p] = true;
    }
    RemoveMarked(m_results, unique);
}

void ClScanEngine::RemoveInvalidFiles()
{
    std::erase_if(m_results, [](const auto& record) { return !record->m_valid; });
}

void ClScanEngine::SortByKey()
{
    if (m_results.empty() || IsWalkOnly())
        return;
    int (*compare)(const ClFileInfo*, const ClFileInfo*) = nullptr;
    if (IsCrcMethod())
        compare = &CompareFilesByCrc;
    else if (m_comparisonMethod == kMethodMd5 || m_comparisonMethod == kMethodBinary)
        compare = &CompareFilesByChecksumText;
    else
        return;
    std::sort(m_results.begin(), m_results.end(),
              [compare](const auto& a, const auto& b) { return compare(a.get(), b.get()) < 0; });
}

bool ClScanEngine::HaveEqualKeys(const ClFileInfo& a, const ClFileInfo& b) const
{
    // A walk alone computes no key.
    if (IsWalkOnly() || a.m_size != b.m_size || a.m_knownUnique || b.m_knownUnique)
        return false;
    // Whatever the key, two files pair only when the content hash of their bytes agrees too.
    if (a.m_contentHash != b.m_contentHash)
        return false;
    if (IsCrcMethod())
        return a.m_crc32 == b.m_crc32;
    if (m_comparisonMethod == kMethodMd5 || m_comparisonMethod == kMethodBinary)
        return a.m_checksumText == b.m_checksumText;
    return false;
}

void ClScanEngine::RemoveNonDuplicates()
{
    // A run of equal keys is duplicates only once it holds two distinct files;
    // then every name in it stays, for the user to see them all. The sort put
    // the names of one file side by side, so a new file shows as a change of
    // identity from one neighbour to the next. Runs of one file's names alone
    // go like files without a twin.
    std::size_t unmarked = 0;
    bool twoFiles = false;
    for (std::size_t i = 0; i + 1 < m_results.size(); ++i) {
        if (!HaveEqualKeys(*m_results[i], *m_results[i + 1])) {
            unmarked = i + 1;
            twoFiles = false;
        } else if (twoFiles || !IsSameFile(*m_results[i], *m_results[i + 1])) {
            twoFiles = true;
            for (; unmarked <= i + 1; ++unmarked)
                m_results[unmarked]->m_duplicate = true;
        }
        if (CheckPauseAndStop())
            break;
    }

    std::vector<bool> unpaired(m_results.size(), false);
    for (std::size_t p = m_results.size(); p-- > 0;) {
        if (!m_results[p]->m_duplicate) {
            if (p % 10 == 0)
                SendStatusText("Scanning Engine : Eliminating non duplicate files - " + m_results[p]->Path());
            unpaired[p] = true;
        }
        if (CheckPauseAndStop())
            break;
    }
    RemoveMarked(m_results, unpaired);
}

void ClScanEngine::BuildDuplicateGroups()
{
    std::int32_t group = 1;
    const ClFileInfo* groupStart = nullptr;
    for (std::size_t i = 0; i < m_results.size(); ++i) {
        if (CheckPauseAndStop())
            break;
        ClFileInfo& record = *m_results[i];
        if (!groupStart) {
            record.m_group = group;
            groupStart = &record;
        } else if (HaveEqualKeys(record, *groupStart)) {
            record.m_group = group;
        } else {
            groupStart = &record;
            record.m_group = ++group;
            if (i % 10 == 0)
                SendStatusText("Scanning Engine : Creating duplicate group - " + IntToString(group) + " - " +
                               record.Path());
        }
    }
}
