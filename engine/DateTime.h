#pragma once
// A local date and time that can be marked invalid, as the scan statistics keep them.

#include <chrono>
#include <string>

struct ClDateTime {
    std::chrono::system_clock::time_point value{};
    bool valid = true;

    static ClDateTime Now();
    // The local date and time in the user's locale; the date alone at exactly midnight.
    std::string Format() const;
    // The local time through strftime, e.g. "%Y_%m_%d_%H_%M_%S"; empty when invalid.
    std::string Format(const char* pattern) const;
};
