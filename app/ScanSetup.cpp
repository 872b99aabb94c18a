#include "app/ScanSetup.h"

#include "app/AppSettings.h"
#include "engine/ScanEngine.h"

#include <utility>

namespace {

// Where the reports of the scan go: the folder named, or, when none is, the
// settings' default report folder (never the current folder).
std::string ReportFolderFor(const std::string& named)
{
    return named.empty() ? ClAppSettings::GetDefaultReportDir() : named;
}

} // namespace

void ApplyScanSetup(ClScanSetup setup, ClScanEngine& engine)
{
    engine.ClearResults();
    engine.SetReportDir(ReportFolderFor(setup.reportDir));
    engine.m_includeFolders = std::move(setup.includeFolders);
    engine.m_excludeFolders = std::move(setup.excludeFolders);
    engine.m_protectedFolders = std::move(setup.protectedFolders);
    engine.m_includeMasks = std::move(setup.includeMasks);
    engine.m_excludeMasks = std::move(setup.excludeMasks);
    engine.m_minSizeOn = setup.minSizeOn;
    engine.m_maxSizeOn = setup.maxSizeOn;
    engine.m_minSize = setup.minSize;
    engine.m_maxSize = setup.maxSize;
    engine.m_comparisonMethod = setup.comparisonMethod;
    engine.m_scanMode = setup.scanMode;
}
