/*
 * Keeps the first of three termination signals in one atomic that other code polls; until one
 * arrives, the accessors give 0 or an empty string.
 */
#include "cli_interrupt.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

std::atomic<int> sSignal{0};
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int kSignalExitBase = 128;

static_assert(std::atomic<int>::is_always_lock_free, "the handler stores into it");

void Handle(int signal)
{
    // The exchange succeeds only while the stored value is 0, so the number of the first signal
    // stays.
    int none = 0;
    // The second signal is the user insisting: nothing more is waited for.
    if (!sSignal.compare_exchange_strong(none, signal))
        _exit(kSignalExitBase + signal);
}

}  // namespace

namespace cli_interrupt {

void Install()
{
    // The zeroed sa_flags leave out SA_RESTART, so a blocking read can return with EINTR.
    struct sigaction action = {};
    action.sa_handler = Handle;
    sigemptyset(&action.sa_mask);
    for (int signal : kSignals)
        sigaction(signal, &action, nullptr);
}

void Uninstall()
{
    for (int signal : kSignals)
        std::signal(signal, SIG_DFL);
}

int Signal()
{
    return sSignal.load();
}

int ExitStatus()
{
    const int signal = sSignal.load();
    return signal ? kSignalExitBase + signal : 0;
}

const char* SignalName()
{
    switch (sSignal.load()) {
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "";
    }
}

}  // namespace cli_interrupt
