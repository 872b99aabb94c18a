#include "engine/ScanEngine.h"

// The duplicate pipeline is not built yet: a scan only walks its folders.
int ClScanEngine::FindDuplicates()
{
    for (const auto& folder : m_includeFolders)
        ScanFolder(folder);
    return 0;
}

void ClScanEngine::RemoveUniqueSizes()
{
}

void ClScanEngine::RemoveNonDuplicates()
{
}

void ClScanEngine::BuildDuplicateGroups()
{
}

std::uint32_t ClScanEngine::ComputeCrc32(const std::string&)
{
    return 0;
}

std::string ClScanEngine::ComputeMd5(const std::string&)
{
    return {};
}
