/*
 * Runs the latest-version check. Start reads the service from the settings on the caller's thread
 * and launches UpdateCheckThreadProc. That thread asks the server, stores the answer under a
 * mutex, clears m_running, then posts the notice when notify, answered and newer are all 1. The
 * flags are atomics, so the dialog can read them while the thread writes. A second mutex guards
 * the target pointer, so a post and the clearing of the target never overlap. A new Start joins
 * the previous thread before launching another, and Shutdown cancels and joins.
 */
#include "app/UpdateChecker.h"

#include "app/AppSettings.h"
#include "app/ProductInfo.h"
#include "app/StringTokenizer.h"
#include "engine/MessageTarget.h"
#include "engine/TextHelpers.h"

#include <array>
#include <system_error>

namespace {

// The pair the latest-version service decrypts requests with, unless the
// settings name another.
constexpr const char* kUpdateCipherKeyName = "UpdateCipherKey";
constexpr const char* kUpdateCipherIvName = "UpdateCipherIV";
constexpr const char* kBuiltInCipherKey = "q7Lw2VmZ9xKc4RtN8bYe1HsJ5gPd3FaU";
constexpr const char* kBuiltInCipherIv = "Tz6Mk0Wq3NvR8cXe";

using ClVersionNumbers = std::array<int, 3>;

ClVersionNumbers ParseVersion(const std::string& text)
{
    ClVersionNumbers numbers{};
    ClStringTokenizer tokens(text, ".", false);
    for (int& number : numbers) {
        if (!tokens.HasMoreTokens())
            break;
        number = StringToInt(tokens.NextToken());
    }
    return numbers;
}

} // namespace

bool IsNewerVersion(const std::string& available, const std::string& current)
{
    // std::array compares lexicographically, so the first differing number decides: {1,10,0} is
    // greater than {1,9,5}.
    return ParseVersion(available) > ParseVersion(current);
}

ClUpdateService ReadUpdateServiceSettings()
{
    const ClAppSettings& settings = GetAppSettings();
    ClUpdateService service;
    service.address = settings.GetLatestVersionUrl();
    service.cipher.key = settings.ReadProfileString(kUpdateCipherKeyName, kBuiltInCipherKey);
    service.cipher.iv = settings.ReadProfileString(kUpdateCipherIvName, kBuiltInCipherIv);
    return service;
}

ClUpdateChecker::~ClUpdateChecker()
{
    Shutdown();
}

void ClUpdateChecker::Start()
{
    // This quick test skips reading the settings while a check runs; the exchange in the other
    // Start still settles any race.
    if (m_running.load() == 0)
        Start(ReadUpdateServiceSettings());
}

void ClUpdateChecker::Start(const ClUpdateService& service)
{
    // The exchange claims the running flag atomically, so of two concurrent callers only one goes
    // on.
    if (m_running.exchange(1) != 0)
        return;
    // The previous check has cleared its flag and is at most posting: wait for it.
    JoinThread();
    // Reset only after the join, because a cancel left from an earlier check would otherwise end
    // this one at its first progress check.
    m_cancel = false;
    try {
        m_thread = std::thread(UpdateCheckThreadProc, this, service);
    } catch (const std::system_error&) {
        m_running = 0;
    }
}

void ClUpdateChecker::CheckLatestVersion(const ClUpdateService& service)
{
    // The newer flag and the version are cleared first, so a reader during the check sees neither
    // value from the last check.
    m_newer = 0;
    SetLatestVersion(std::string());
    ClDownloadLimits limits = service.limits;
    // This lets Cancel end the download at the next progress check.
    limits.cancel = &m_cancel;
    const std::string latest = Trim(QueryUpdateServer(Trim(kProductCode), service.address, service.cipher, limits));
    SetLatestVersion(latest);
    // An empty answer, from a failed request or a reply with no version part, counts as unanswered
    // and leaves newer at 0.
    m_answered = latest.empty() ? 0 : 1;
    if (latest.empty())
        return;
    m_newer = IsNewerVersion(latest, GetProductVersion()) ? 1 : 0;
}

std::string ClUpdateChecker::GetLatestVersion() const
{
    std::lock_guard lock(m_versionMutex);
    return m_latestVersion;
}

void ClUpdateChecker::SetLatestVersion(const std::string& version)
{
    std::lock_guard lock(m_versionMutex);
    m_latestVersion = version;
}

void ClUpdateChecker::SetMessageTarget(ClMessageTarget* target)
{
    std::lock_guard lock(m_targetMutex);
    m_target = target;
}

void ClUpdateChecker::NotifyIfNewer()
{
    if (m_notify.load() != 1 || m_answered.load() != 1 || m_newer.load() != 1)
        return;
    std::lock_guard lock(m_targetMutex);
    // Tested under the lock, so once SetMessageTarget(nullptr) has returned, no post reaches the
    // old target.
    if (m_target)
        m_target->PostMessage(WM_UPDATE_AVAILABLE, 0, 0);
}

void ClUpdateChecker::Cancel()
{
    m_cancel = true;
}

void ClUpdateChecker::Shutdown()
{
    Cancel();
    JoinThread();
}

void ClUpdateChecker::JoinThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

int UpdateCheckThreadProc(ClUpdateChecker* checker, ClUpdateService service)
{
    checker->CheckLatestVersion(service);
    // Cleared before posting, so a Start made in response to the message is not refused; that
    // Start then waits in JoinThread until this thread returns.
    checker->m_running = 0;
    checker->NotifyIfNewer();
    return 0;
}

ClUpdateChecker& GetUpdateChecker()
{
    // A function-local static is built once on first call, even under concurrent calls, and
    // destroyed at exit, where its destructor cancels and joins.
    static ClUpdateChecker checker;
    return checker;
}
