#include "app/ScanSetup.h"

#include "engine/ScanEngine.h"

#include <utility>

void ApplyScanSetup(ClScanSetup setup, ClScanEngine& engine)
{
    engine.ClearResults();
    engine.SetReportDir(setup.reportDir);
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
}
