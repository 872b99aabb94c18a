#pragma once
// A stand-in for the desktop's opener that notes its argument and how many
// openers are at work, waits until the file "gate" exists beside it ("early-gate"
// for a name holding "early"), and then says there is no program for a name
// holding "unknown" and fails (exit code 1) for a name holding "broken". It
// gives up waiting once its folder is gone, so a failed test leaves none behind.

#include "support/TempTree.h"

#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

inline std::string WriteGatedOpener(TempTree& tree)
{
    tree.MakeFolder("bin/running");
    const std::string script = tree.Write("bin/gated-opener", R"(#!/bin/sh
file=$1
dir=${0%/*}
mkdir "$dir/running/$$"
set -- "$dir"/running/*
echo $# >> "$dir/at-once"
printf '%s\n' "$file" >> "$dir/opened"
gate="$dir/gate"
case "$file" in *early*) gate="$dir/early-gate" ;; esac
while [ ! -e "$gate" ] && [ -d "$dir" ]; do sleep 0.02; done
rmdir "$dir/running/$$" 2>/dev/null
case "$file" in *unknown*) exit 3 ;; *broken*) exit 1 ;; esac
exit 0
)");
    ::chmod(script.c_str(), 0755);
    return script;
}

// The lines of a file the opener wrote ("opened", "at-once").
inline std::vector<std::string> Lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
