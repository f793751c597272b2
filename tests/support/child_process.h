#ifndef CHILD_PROCESS_H
#define CHILD_PROCESS_H

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

// A program a test starts shares the test's output pipe with ctest. When the test dies
// without stopping it, the orphan keeps that pipe open and ctest waits for it for ever; the
// kernel ends it with the test instead.
inline void EndWithTest(QProcess& process)
{
    const pid_t test = ::getpid();
    process.setChildProcessModifier([test] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died between the fork and the line above.
        if (::getppid() != test)
            ::_exit(1);
    });
}

#endif
