#pragma once
// One rule of automatic selection: a criterion and which end of it to keep.

#include <vector>

// Criteria.
inline constexpr int kAutoSelModified = 0; // modification date and time
inline constexpr int kAutoSelName = 1;     // length of the file name
inline constexpr int kAutoSelPath = 2;     // length of the folder path

// Option values: 0 newest or shortest, 1 oldest or longest.
struct ClAutoSelectionData {
    int m_nCriterion = kAutoSelModified;
    // Non-zero: keep the files option A describes; 0: those of option B. A
    // number, not a flag: any value read from the settings is written back as read.
    int m_bKeepOptionA = 1;
    int m_nOptionA = 0;
    int m_nOptionB = 1;
};

// The ordered rules; earlier rules decide first.
using ClAutoSelectionRules = std::vector<ClAutoSelectionData>;

// Keep the newest file, then the shortest name, then the shortest folder path.
ClAutoSelectionRules GetDefaultAutoSelectionRules();
