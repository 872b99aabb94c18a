#pragma once
// The ten ways a scan can compare files, numbered 0 to 9.

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::array<std::string_view, 10> g_comparisonMethodNames = {
    "CRC32 Dynamic Streams",
    "CRC32 Dynamic I/O",
    "CRC32 Dynamic Filemaps",
    "CRC32 Dynamic Assembly",
    "CRC32 Static Streams",
    "CRC32 Static I/O",
    "CRC32 Static Filemaps",
    "CRC32 Static Assembly",
    "MD5",
    "Binary",
};

// The three methods the settings offer, and the defaults.
inline constexpr int kMethodCrcFastest = 3;           // "CRC (Fastest)", the settings default
inline constexpr int kMethodMd5 = 8;                  // "MD5 (Fast and accurate)"
inline constexpr int kMethodBinary = 9;               // "Binary (Slow but most accurate)"
inline constexpr int kMethodConfigurationDefault = 1; // a configuration file without the value

// True for the method numbers 0 to 9, the only ones a scan runs under.
constexpr bool IsKnownComparisonMethod(int method)
{
    return method >= 0 && static_cast<std::size_t>(method) < g_comparisonMethodNames.size();
}

// What a scan does: find the duplicates under its comparison method, or only
// walk the folders and sort out the sizes no other file shares, reading no
// file and finding no group, which times the walk alone.
enum class ClScanMode { FindDuplicates, WalkOnly };

// The result code of a CRC-32 reader whose file could not be read at all.
inline constexpr int kCrcReadFailed = 23;
// The result code of a mapping reader that could not learn the file's size.
inline constexpr int kCrcSizeUnknown = 24;
