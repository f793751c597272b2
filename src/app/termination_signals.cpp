/*
 * A termination signal becomes an ordinary window close: the handler writes a byte to a pipe,
 * whose notifier runs the close from the event loop.
 */
#include "termination_signals.h"

#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <QWidget>

namespace {

int sSignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    // Only async-signal-safe calls here: the interface thread picks the byte up.
    const char byte = 1;
    const ssize_t ignored = ::write(sSignalPipe[1], &byte, 1);
    (void)ignored;
}

}  // namespace

void CloseOnTerminationSignals(QWidget& window)
{
    // A second call finds the pipe open and returns; if pipe2 fails, the signals keep their
    // current handling.
    if (sSignalPipe[0] >= 0 || ::pipe2(sSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(sSignalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char byte;
        // Several signals may have queued bytes; draining them gives one close.
        while (::read(sSignalPipe[0], &byte, 1) > 0) {
        }
        window.close();
    });
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
