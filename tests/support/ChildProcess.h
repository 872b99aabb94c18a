#pragma once
// Running part of a test in a child process, for changes to the process that
// must not outlast the test (a mount table of its own, a system-call filter,
// giving up the super-user's rights).

#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

// What RunInChild answers when the child could not be made or prepared.
constexpr int kNoChild = 255;

// Runs `prepare`, then `body`, in a child process: the body's result (0 to 254),
// or kNoChild when the child could not be made or `prepare` failed.
inline int RunInChild(const std::function<bool()>& prepare, const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return kNoChild;
    if (child == 0)
        ::_exit(prepare() ? body() : kNoChild);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return kNoChild;
    return WEXITSTATUS(status);
}

// Gives the calling process a mount table of its own, so that what it mounts
// is gone with it. For a child's `prepare`.
inline bool UseOwnMountTable()
{
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
