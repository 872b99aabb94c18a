#include "ui/controls/UrlOpener.h"

#include "engine/TextHelpers.h"
#include "platform/Process.h"

#include <QString>
#include <QUrl>

namespace {

bool HasBlankOrControl(const std::string& text)
{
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
    if (trimmed.empty() || trimmed.front() == '-' || HasBlankOrControl(trimmed))
        return std::nullopt;
    const std::string full = NamesScheme(trimmed) ? trimmed : "http://" + trimmed;
    const QUrl url(QString::fromStdString(full), QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

ClUrlOpener::ClUrlOpener() : ClUrlOpener(LaunchDetached) {}

ClUrlOpener::ClUrlOpener(Launcher launcher) : m_launcher(std::move(launcher)) {}

std::string ClUrlOpener::Open(const std::string& address) const
{
    const std::optional<std::string> browserAddress = ToBrowserAddress(address);
    if (!browserAddress)
        return "The address is not a web address (http or https).";
    const int error = m_launcher({"xdg-open", *browserAddress});
    return error == 0 ? std::string() : SystemErrorText(error);
}
