#pragma once
// Hides a system call from the calling process, as an older kernel without it
// would: the call then fails with ENOSYS. A filter stays for the rest of the
// process's life, so this is for a child's `prepare` (support/ChildProcess.h).

#include <cerrno>
#include <cstddef>
#include <iterator>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

// Whether the filter is in place.
inline bool HideSystemCall(long number)
{
    struct sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(number), 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    struct sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Hides pidfd_open, as kernels before 5.3 do: no program started afterwards
// has a descriptor that tells its end. Whether it is hidden.
inline bool HidePidfdOpen()
{
#ifdef SYS_pidfd_open
    return HideSystemCall(SYS_pidfd_open) && ::syscall(SYS_pidfd_open, ::getpid(), 0) == -1 && errno == ENOSYS;
#else
    return false;
#endif
}
