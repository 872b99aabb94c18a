#pragma once
// The engine's run states, on their own so that a page that only asks whether
// a scan runs needs nothing else of the engine.

inline constexpr int kScanIdle = 0;
inline constexpr int kScanRunning = 1;
inline constexpr int kScanPaused = 2;
