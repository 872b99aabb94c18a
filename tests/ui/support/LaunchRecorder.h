#pragma once
// An address opener that records what it would have started instead of
// starting it, for tests of links.

#include "ui/controls/UrlOpener.h"

#include <string>
#include <vector>

struct LaunchRecorder {
    std::vector<std::vector<std::string>> launches;
    // What the launch reports: 0, or an errno value.
    int result = 0;

    ClUrlOpener Opener()
    {
        return ClUrlOpener([this](const std::vector<std::string>& argv) {
            launches.push_back(argv);
            return result;
        });
    }
};
