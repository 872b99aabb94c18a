#pragma once
// A real program that stands in for the desktop's opener in tests of links: it
// records the arguments of every run and ends with the exit code chosen.

#include "support/TempTree.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

struct LaunchRecorder {
    // The opener's exit status: 0 (opened), 3 (no browser), 4 (browser failed)...
    int exitCode = 0;

    // The path of the stand-in, ending with the current exit code.
    std::string Program()
    {
        // One argument a line, an empty line after each run.
        const std::string log = "'" + m_tree.PathOf("launches.log") + "'";
        const std::string script = "#!/bin/sh\n{ for a in \"$@\"; do printf '%s\\n' \"$a\"; done; echo; } >> " + log +
            "\nexit " + std::to_string(exitCode) + "\n";
        const std::string path = m_tree.Write("opener-" + std::to_string(exitCode), script);
        ::chmod(path.c_str(), 0755);
        return path;
    }

    // The arguments of every run so far, in the order they ran.
    std::vector<std::vector<std::string>> Launches() const
    {
        std::vector<std::vector<std::string>> launches;
        std::ifstream log(m_tree.PathOf("launches.log"));
        std::vector<std::string> run;
        for (std::string line; std::getline(log, line);) {
            if (!line.empty()) {
                run.push_back(line);
                continue;
            }
            launches.push_back(run);
            run.clear();
        }
        return launches;
    }

private:
    TempTree m_tree;
};
