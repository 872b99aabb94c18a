#pragma once
// One HTTP GET whose body is taken as text, with bounds on time and size so that
// a slow or hostile server can neither stall the caller nor flood its memory.

#include <atomic>
#include <cstddef>
#include <string>

struct ClDownloadLimits {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 30000;
    // The largest body kept; a longer one ends the transfer there.
    std::size_t maxBodyBytes = 4096;
    // When set and it turns true, the transfer ends at its next progress check.
    const std::atomic<bool>* cancel = nullptr;
};

// GETs the address (http or https only, redirects included) with the user agent
// "Mozilla Session", no caching, and the proxy the environment names. Returns
// the body with its line ends removed, lines joined with nothing between, the
// HTTP status ignored; on any failure, what was read until then.
std::string DownloadUrlText(const std::string& address, const ClDownloadLimits& limits = {});
