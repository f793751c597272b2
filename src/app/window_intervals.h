#ifndef WINDOW_INTERVALS_H
#define WINDOW_INTERVALS_H

// The periods of the window's own timers. The program runs on the values below. A test that
// would otherwise wait them out gives its window shorter ones (MainWindow::SetIntervals), and
// the tests' twin of the window program links its own Initial() (tests/support/twin): each poll
// keeps its order and meaning, only how often it comes changes.
struct WindowIntervals
{
    // The shown pane's live status, while the converter answers.
    int statusPeriodMs = 1000;
    // The same while it stays silent: every question then holds the interface thread for a read
    // time-out, so it is asked this seldom.
    int silentPollPeriodMs = 5000;
    // The progress bar following the engine's download progress during an update.
    int updateTimerPeriodMs = 500;

    // What every window starts on.
    static WindowIntervals Initial();
};

#endif
