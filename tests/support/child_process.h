#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <csignal>
#include <functional>

#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

// A program a test starts shares the test's output pipe with ctest. When the test dies
// without stopping it, the orphan keeps that pipe open and ctest waits for it for ever; the
// kernel ends it with the test instead.
// A modifier the test set before (dropping privileges, say) still runs, first: a change of
// credentials clears the death signal.
inline void EndWithTest(QProcess& process)
{
    const pid_t test = ::getpid();
    const std::function<void()> previous = process.childProcessModifier();
    process.setChildProcessModifier([test, previous] {
        if (previous)
            previous();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died between the fork and the line above.
        if (::getppid() != test)
            ::_exit(1);
    });
}

#endif
