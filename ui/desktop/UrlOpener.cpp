/*
 * Turns an address typed or stored by the program into a strict http or https URL and hands it to
 * the desktop opener through a launcher, reporting the outcome once through a callback.
 * ToBrowserAddress checks and normalises the address. Open refuses anything ToBrowserAddress
 * rejects, starts the launcher with the program and the address as separate arguments, and turns
 * the opener's exit code into text with OpenerFailureText. An empty text means the address was
 * opened.
 */
#include "ui/desktop/UrlOpener.h"

#include "engine/TextHelpers.h"
#include "ui/controls/TextBytes.h"

#include <QString>
#include <QUrl>

namespace {

bool HasBlankOrControl(const std::string& text)
{
    // Any byte at or below 0x20 (space, tab, newline, NUL) and DEL counts. Bytes 0x80 and above
    // pass, because c is unsigned.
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
    // The first character must be a letter; later ones may also be digits, '+', '-' or '.'. For
    // example "mailto:x" passes this loop, while "1a:x" fails at i = 0.
    for (std::size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(address[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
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
    // A leading '-' is refused so the opener cannot read the address as one of its options.
    if (trimmed.empty() || trimmed.front() == '-' || HasBlankOrControl(trimmed))
        return std::nullopt;
    const std::string full = NamesScheme(trimmed) ? trimmed : "http://" + trimmed;
    const QUrl url(TextFromBytes(full), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    // Fully encoded, so the browser gets only ASCII with percent-escapes.
    return BytesFromText(url.toString(QUrl::FullyEncoded));
}

std::string OpenerFailureText(int exitCode)
{
    // 0 maps to the empty text that the Finished callback takes to mean "opened".
    switch (exitCode) {
    case 0:
        return {};
    case kOpenerFoundNoProgram:
        return "No web browser was found to open the address.";
    case kOpenerProgramFailed:
        return "The web browser could not open the address.";
    default:
        // For example, exit code 7 gives "Unknown Error (7) occurred."
        return "Unknown Error (" + std::to_string(exitCode) + ") occurred.";
    }
}

ClUrlOpener::ClUrlOpener(QObject* parent) : QObject(parent) {}

ClUrlOpener::~ClUrlOpener() = default;

void ClUrlOpener::Open(const std::string& address, Finished finished)
{
    const std::optional<std::string> browserAddress = ToBrowserAddress(address);
    if (!browserAddress) {
        finished("The address is not a web address (http or https).");
        return;
    }
    // The lambda copies `finished`, so it can still be called after Open has returned, when the
    // launcher reports the exit code.
    const auto tell = [finished](int exitCode) { finished(OpenerFailureText(exitCode)); };
    const int error = m_launcher.Start({m_program, *browserAddress}, tell);
    // A non-zero value is the system's error number from starting the program; the text names the
    // program and that reason.
    if (error != 0)
        finished(OpenerNotStartedText(m_program, error) + ".");
}
