#include "engine/ScanEngine.h"

// The folder walk is not built yet: a scan finds no files.
void ClScanEngine::ScanFolder(std::string)
{
}

bool ClScanEngine::IsExcludedFolder(const std::string&) const
{
    return false;
}

bool ClScanEngine::IsFolderScanned(const std::string&)
{
    return false;
}
