#include "engine/ScanEngine.h"

// The reports are not written yet.
void ClScanEngine::WriteReports()
{
}
