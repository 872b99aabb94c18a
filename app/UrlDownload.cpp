/*
 * Performs one bounded HTTP GET with libcurl. DownloadUrlText initialises the library once per
 * process and sets the protocol, redirect, time-out and cancel options on a handle. AppendBody
 * collects the body into a size-capped sink, and the body is returned with its line breaks
 * removed. The handle and the header list are owned by unique_ptr with a deleter, so both are
 * released on every return path.
 */
#include "app/UrlDownload.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kUserAgent = "Mozilla Session";
constexpr long kMaxRedirects = 5;

struct ClCurlDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using ClCurlHandle = std::unique_ptr<CURL, ClCurlDeleter>;
using ClCurlList = std::unique_ptr<curl_slist, ClCurlDeleter>;

struct ClBodySink {
    std::string body;
    std::size_t maxBytes = 0;
};

// Keeps what fits; returning less than was offered ends the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* context)
{
    auto& sink = *static_cast<ClBodySink*>(context);
    const std::size_t offered = size * count;
    // This cannot go below zero: each call appends at most room, so the body never exceeds
    // maxBytes.
    const std::size_t room = sink.maxBytes - sink.body.size();
    const std::size_t kept = std::min(offered, room);
    sink.body.append(data, kept);
    // Returning 0 makes libcurl abort with a write error, while the bytes up to the cap stay in
    // the body. For example, with maxBytes 4096 and 4000 held, an offer of 200 keeps 96 and stops.
    return kept == offered ? offered : 0;
}

int CheckCancel(void* context, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancel = static_cast<const std::atomic<bool>*>(context);
    // A non-zero return makes libcurl abort the transfer.
    return cancel->load() ? 1 : 0;
}

// libcurl must be set up once per process before its first use.
bool EnsureCurlReady()
{
    // The static initialiser runs once even under concurrent first calls. A failure is remembered,
    // so every later download returns empty text.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

void SetTransferOptions(CURL* curl, const std::string& address, const ClDownloadLimits& limits)
{
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    // Only http and https are allowed, for the first request and for every redirect, so no
    // redirect can switch to another scheme.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    // Time-outs by signal would hit whichever thread the signal lands on.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
}

void SetCancelCheck(CURL* curl, const std::atomic<bool>* cancel)
{
    if (!cancel)
        return;
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &CheckCancel);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));
    // libcurl calls the progress callback only while progress is turned on.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
}

std::string JoinLines(const std::string& body)
{
    std::string joined;
    joined.reserve(body.size());
    for (const char c : body)
        if (c != '\n' && c != '\r')
            joined += c;
    return joined;
}

} // namespace

std::string DownloadUrlText(const std::string& address, const ClDownloadLimits& limits)
{
    if (!EnsureCurlReady())
        return {};
    const ClCurlHandle curl(curl_easy_init());
    if (!curl)
        return {};
    // Always the server's own answer, never one kept by a cache on the way.
    const ClCurlList headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    ClBodySink sink;
    sink.maxBytes = limits.maxBodyBytes;
    SetTransferOptions(curl.get(), address, limits);
    SetCancelCheck(curl.get(), limits.cancel);
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &AppendBody);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &sink);
    // A failure keeps what arrived before it, as the caller expects.
    curl_easy_perform(curl.get());
    return JoinLines(sink.body);
}
