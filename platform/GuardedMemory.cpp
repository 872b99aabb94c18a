#include "platform/GuardedMemory.h"

#include <csetjmp>
#include <csignal>

namespace {

// The guard of the current thread, null while it reads no mapped memory.
thread_local sigjmp_buf* t_busErrorRecovery = nullptr;

void OnBusError(int signalNumber, siginfo_t*, void*)
{
    if (t_busErrorRecovery)
        siglongjmp(*t_busErrorRecovery, 1);
    // A bus error outside a guarded read is a real fault: end as before.
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void InstallBusErrorHandlerOnce()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    (void)installed;
}

} // namespace

bool ConsumeMappedMemory(const std::uint8_t* data, std::size_t size, GuardedConsumer consume, void* context)
{
    InstallBusErrorHandlerOnce();
    sigjmp_buf recovery;
    // Saving the signal mask lets the jump out of the handler unblock SIGBUS again.
    if (sigsetjmp(recovery, 1) != 0) {
        t_busErrorRecovery = nullptr;
        return false;
    }
    t_busErrorRecovery = &recovery;
    consume(context, data, size);
    t_busErrorRecovery = nullptr;
    return true;
}
