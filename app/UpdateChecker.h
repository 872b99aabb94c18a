#pragma once
// The update check: asks the latest-version service on a thread of its own and
// compares the answer with the built-in version. A check that finds a newer
// version while notify is on posts WM_UPDATE_AVAILABLE to the message target.

#include "app/UpdateQuery.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

class ClMessageTarget;

// Where and how the check asks. Taken from the settings on the user-interface
// thread when a check starts, so the check never touches the settings object.
struct ClUpdateService {
    std::string address; // the latest-version address; "request=..." is appended
    ClUpdateCipher cipher;
    ClDownloadLimits limits;
};

// The service as the settings give it: the latest-version address, and the
// cipher key and IV with the built-in pair as their defaults.
ClUpdateService ReadUpdateServiceSettings();

class ClUpdateChecker {
public:
    ClUpdateChecker() = default;
    // Cancels a running check and waits for its thread.
    ~ClUpdateChecker();
    ClUpdateChecker(const ClUpdateChecker&) = delete;
    ClUpdateChecker& operator=(const ClUpdateChecker&) = delete;

    // Starts a check on its own thread unless one is running. The first form
    // asks the service the settings name.
    void Start();
    void Start(const ClUpdateService& service);
    // One check, on the calling thread.
    void CheckLatestVersion(const ClUpdateService& service);
    std::string GetLatestVersion() const;

    // Where a finished check posts its message; null posts nothing. Set it to
    // null before the target goes: no message is posted after that returns.
    void SetMessageTarget(ClMessageTarget* target);
    // Asks a running check to end as soon as it can, without waiting for it.
    void Cancel();
    // Ends a running check as soon as it can and waits for its thread.
    void Shutdown();

    // 1 when the last finished check found a version greater than the built-in one.
    std::atomic<int> m_newer{0};
    // 1 from Start until the thread has finished the check.
    std::atomic<int> m_running{0};
    // 1 when the last finished check got a version in its answer.
    std::atomic<int> m_answered{0};
    // 1: a finished check that finds a newer version posts WM_UPDATE_AVAILABLE.
    std::atomic<int> m_notify{0};

private:
    friend int UpdateCheckThreadProc(ClUpdateChecker* checker, ClUpdateService service);

    void SetLatestVersion(const std::string& version);
    void NotifyIfNewer();
    void JoinThread();

    // A text cannot be atomic: the thread writes it while the dialog may read it.
    mutable std::mutex m_versionMutex;
    std::string m_latestVersion;
    // Held while posting, so that clearing the target waits for a post under way.
    std::mutex m_targetMutex;
    ClMessageTarget* m_target = nullptr;
    std::atomic<bool> m_cancel{false};
    std::thread m_thread;
};

// Runs one check for the checker, clears its running flag, then posts
// WM_UPDATE_AVAILABLE when notify, answered and newer are all 1. Returns 0.
int UpdateCheckThreadProc(ClUpdateChecker* checker, ClUpdateService service);

// The one update checker, built on first use and stopped at exit.
ClUpdateChecker& GetUpdateChecker();

// True when `available` is a greater "major.minor.build" than `current`:
// missing numbers count as 0, anything after the third is ignored.
bool IsNewerVersion(const std::string& available, const std::string& current);
