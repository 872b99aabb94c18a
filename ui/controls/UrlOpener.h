#pragma once
// Opens a web address in the desktop's browser. Only a well-formed http or https
// address is opened, and it reaches the desktop's opener as one argument,
// never through a shell, so no address can run a program or name a local file.

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The address the browser is given: the trimmed address, with "http://" in front
// when it names no scheme (the support and help addresses carry none). Nothing
// for an address that begins with "-", holds blanks or control characters,
// names another scheme ("file:", "javascript:", ...) or has no host.
std::optional<std::string> ToBrowserAddress(const std::string& address);

class ClUrlOpener {
public:
    // Starts a program with its arguments without waiting; 0 or an errno value.
    using Launcher = std::function<int(const std::vector<std::string>& argv)>;

    // Launches "xdg-open" with the address.
    ClUrlOpener();
    explicit ClUrlOpener(Launcher launcher);

    // Empty on success, else the text that says why nothing was opened.
    std::string Open(const std::string& address) const;

private:
    Launcher m_launcher;
};
