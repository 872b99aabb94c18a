#pragma once
// What one scan is asked to do, handed to the engine in one place: the Start
// command fills it from the settings and the document's folders, the headless
// scan tool from its arguments.

#include "engine/ComparisonMethods.h"

#include <cstdint>
#include <string>
#include <vector>

class ClScanEngine;

struct ClScanSetup {
    // Taken as a folder whether or not it ends in "/"; empty: the default report folder.
    std::string reportDir;
    std::vector<std::string> includeFolders;
    std::vector<std::string> excludeFolders;
    std::vector<std::string> protectedFolders;
    std::vector<std::string> includeMasks;
    std::vector<std::string> excludeMasks;
    // Sizes in bytes; a limit that is off keeps its value for the engine all the same.
    bool minSizeOn = false;
    bool maxSizeOn = false;
    std::uint64_t minSize = 0;
    std::uint64_t maxSize = 0;
    int comparisonMethod = kMethodCrcFastest;
    ClScanMode scanMode = ClScanMode::FindDuplicates;
};

// Drops the engine's last results and gives it the set-up for the next start.
void ApplyScanSetup(ClScanSetup setup, ClScanEngine& engine);
