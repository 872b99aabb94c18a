#pragma once
// A program started without a shell (nothing in its arguments is interpreted)
// whose end can be noticed without waiting: ExitDescriptor becomes readable
// when the program has ended, and TryReap then gives its exit code.

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

class ClChildProcess {
public:
    ClChildProcess() = default;
    // A program still running is reaped by a helper when it ends, so it never
    // lingers as a zombie.
    ~ClChildProcess();
    ClChildProcess(const ClChildProcess&) = delete;
    ClChildProcess& operator=(const ClChildProcess&) = delete;

    // Starts argv[0], looked up in PATH. 0, or the errno of the failure.
    int Start(const std::vector<std::string>& argv);
    // Readable once the program has ended; -1 when the system cannot tell.
    int ExitDescriptor() const { return m_exitFd; }
    // The exit code once the program has ended (128 + signal when killed);
    // nothing while it runs or when it was never started.
    std::optional<int> TryReap();

private:
    pid_t m_pid = -1;
    int m_exitFd = -1;
    bool m_reaped = false;
};
