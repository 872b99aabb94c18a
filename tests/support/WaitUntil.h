#pragma once
// Waits for a condition that another thread makes true, looking again every
// millisecond, instead of sleeping for a guessed time.

#include <chrono>
#include <functional>
#include <thread>

// True as soon as `condition` holds; false when it still does not after `timeout`.
inline bool WaitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
