/*
 * Checks an address and opens it in a browser without waiting for the browser. ToBrowserAddress
 * turns the address into a full http or https URL or refuses it. Open starts m_program with that
 * URL as its only argument and keeps the child in a Run in m_runs. It watches for the child's end
 * with a notifier on the exit descriptor, or with a timer when there is none. OnEnded reaps the
 * child, drops its Run and passes the exit code, as text from OpenerFailureText, to the caller's
 * callback.
 */
#include "ui/controls/UrlOpener.h"

#include "engine/TextHelpers.h"
#include "platform/ChildProcess.h"
#include "platform/Process.h"
#include "ui/controls/TextBytes.h"

#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QUrl>

namespace {

// xdg-open's exit codes for "no browser found" and "the browser failed".
constexpr int kNoBrowser = 3;
constexpr int kBrowserFailed = 4;
// Polling interval, used only when the child gives no exit descriptor.
constexpr int kExitPollMs = 200;

bool HasBlankOrControl(const std::string& text)
{
    // Bytes are read as unsigned, so UTF-8 bytes above 0x7f pass, while space, tab, newline and
    // DEL fail.
    for (const unsigned char c : text)
        if (c <= 0x20 || c == 0x7f)
            return true;
    return false;
}

// "name:" before anything else, where the name is a scheme's letters. "host:8080"
// is a host and port, not a scheme.
bool NamesScheme(const std::string& address)
{
    const auto colon = address.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        // The first character must be a letter; digits, '+', '-' and '.' may follow it.
        const bool allowed = letter || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!allowed)
            return false;
    }
    const bool portFollows = colon + 1 < address.size() && address[colon + 1] >= '0' && address[colon + 1] <= '9';
    return !portFollows;
}

} // namespace

std::optional<std::string> ToBrowserAddress(const std::string& address)
{
    const std::string trimmed = Trim(address);
    // A leading '-' could be read by the opener as an option.
    if (trimmed.empty() || trimmed.front() == '-' || HasBlankOrControl(trimmed))
        return std::nullopt;
    const std::string full = NamesScheme(trimmed) ? trimmed : "http://" + trimmed;
    const QUrl url(TextFromBytes(full), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return BytesFromText(url.toString(QUrl::FullyEncoded));
}

std::string OpenerFailureText(int exitCode)
{
    switch (exitCode) {
    case 0:
        return {};
    case kNoBrowser:
        return "No web browser was found to open the address.";
    case kBrowserFailed:
        return "The web browser could not open the address.";
    // For example, 5 gives "Unknown Error (5) occurred."
    default:
        return "Unknown Error (" + std::to_string(exitCode) + ") occurred.";
    }
}

struct ClUrlOpener::Run {
    ClChildProcess process;
    std::unique_ptr<QSocketNotifier> exitNotifier;
    // Where the system cannot signal the end, it is looked for now and then.
    std::unique_ptr<QTimer> exitPoll;
    Finished finished;
};

ClUrlOpener::ClUrlOpener(QObject* parent) : QObject(parent) {}

ClUrlOpener::~ClUrlOpener() = default;

void ClUrlOpener::Open(const std::string& address, Finished finished)
{
    const std::optional<std::string> browserAddress = ToBrowserAddress(address);
    if (!browserAddress) {
        finished("The address is not a web address (http or https).");
        return;
    }
    auto run = std::make_unique<Run>();
    const int error = run->process.Start({m_program, *browserAddress});
    if (error != 0) {
        finished(SystemErrorText(error));
        return;
    }
    run->finished = std::move(finished);
    // The Run sits behind a unique_ptr, so this pointer stays valid until OnEnded removes it.
    Run* started = run.get();
    if (run->process.ExitDescriptor() >= 0) {
        run->exitNotifier = std::make_unique<QSocketNotifier>(run->process.ExitDescriptor(), QSocketNotifier::Read);
        connect(run->exitNotifier.get(), &QSocketNotifier::activated, this, [this, started] { OnEnded(started); });
    } else {
        run->exitPoll = std::make_unique<QTimer>();
        connect(run->exitPoll.get(), &QTimer::timeout, this, [this, started] { OnEnded(started); });
        run->exitPoll->start(kExitPollMs);
    }
    m_runs.push_back(std::move(run));
}

void ClUrlOpener::OnEnded(Run* run)
{
    const std::optional<int> exitCode = run->process.TryReap();
    // The child is still running, so the watcher fires again later.
    if (!exitCode)
        return;
    // The callback is moved out first because remove_if below destroys the Run. It is called last,
    // once the run is gone.
    const Finished finished = std::move(run->finished);
    // The notifier or timer that called here goes once its signal has returned.
    if (run->exitNotifier) {
        run->exitNotifier->setEnabled(false);
        // This may be the sender of the current signal, so it is deleted later rather than here.
        run->exitNotifier.release()->deleteLater();
    }
    if (run->exitPoll)
        run->exitPoll.release()->deleteLater();
    m_runs.remove_if([run](const std::unique_ptr<Run>& r) { return r.get() == run; });
    finished(OpenerFailureText(*exitCode));
}
