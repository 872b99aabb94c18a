#pragma once
// Opens a web address in the desktop's browser. Only a well-formed http or https
// address is opened, and it reaches the desktop's opener as one argument,
// never through a shell, so no address can run a program or name a local file.
//
// The opener (xdg-open) says by its exit status whether a browser took the
// address, so its end is awaited, without blocking the window, before the
// result is known.

#include "ui/desktop/DesktopOpener.h"
#include "ui/desktop/ProgramLauncher.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

// The address the browser is given: the trimmed address, with "http://" in front
// when it names no scheme (the support and help addresses carry none). Nothing
// for an address that begins with "-", holds blanks or control characters,
// names another scheme ("file:", "javascript:", ...) or has no host.
std::optional<std::string> ToBrowserAddress(const std::string& address);

// Why an opener that ended with `exitCode` opened nothing; empty for 0.
std::string OpenerFailureText(int exitCode);

class ClUrlOpener : public QObject {
    Q_OBJECT
public:
    // Empty when the address was opened, else the text that says why not.
    using Finished = std::function<void(const std::string& error)>;

    explicit ClUrlOpener(QObject* parent = nullptr);
    ~ClUrlOpener() override;

    // The program given the address: the desktop's opener.
    void SetProgram(std::string program) { m_program = std::move(program); }

    // Starts the opener. `finished` runs once: at once when the address is
    // refused or the opener cannot start (then told by the opener's name and
    // the system's reason), else when the opener has ended. An
    // opener still running when this object goes is left to end on its own,
    // and nothing is reported.
    void Open(const std::string& address, Finished finished);

private:
    std::string m_program = kDesktopOpener;
    ClProgramLauncher m_launcher;
};
