#pragma once
// A real scan of one folder on the engine's own worker: its messages recorded,
// its reports written to a folder of their own.

#include "engine/ScanEngine.h"
#include "support/RecordingTarget.h"
#include "support/TempTree.h"

#include <string>

struct FolderScan {
    FolderScan(const std::string& folder, int method)
    {
        engine.m_includeFolders = {folder};
        engine.m_comparisonMethod = method;
        engine.SetReportDir(reports.Folder());
        engine.SetMessageTarget(&target);
    }

    TempTree reports;
    RecordingTarget target;
    // Last, so it is gone before the target it sends to.
    ClScanEngine engine;
};
