#include "platform/ChildProcess.h"

#include <cerrno>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

int OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return int(syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

ClChildProcess::~ClChildProcess()
{
    if (m_exitFd >= 0)
        close(m_exitFd);
    if (m_pid > 0 && !m_reaped) {
        const pid_t child = m_pid;
        std::thread([child] {
            int status = 0;
            waitpid(child, &status, 0);
        }).detach();
    }
}

int ClChildProcess::Start(const std::vector<std::string>& argv)
{
    if (argv.empty() || m_pid > 0)
        return EINVAL;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t child = 0;
    const int rc = posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0)
        return rc;
    m_pid = child;
    m_exitFd = OpenProcessDescriptor(child);
    return 0;
}

std::optional<int> ClChildProcess::TryReap()
{
    if (m_pid <= 0 || m_reaped)
        return std::nullopt;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid)
        return std::nullopt;
    m_reaped = true;
    return ExitCodeOf(status);
}
