// The timer periods of calvane-twin, the tests' copy of the window program: kSpeedUp times as
// short as the program's, so that an end-to-end test of the status poll (three failed polls,
// then the slower poll of a silent converter, then the first good read) waits a fraction of
// them, while the window polls in the same order and with the same meaning as the shipped one.
// Linked in place of the window library's own WindowIntervals::Initial(), whose object is then
// never pulled in.
#include "window_intervals.h"

namespace {

const int kSpeedUp = CALVANE_TWIN_CLOCK_SPEEDUP;

}  // namespace

WindowIntervals WindowIntervals::Initial()
{
    const WindowIntervals shipped;
    WindowIntervals intervals;
    intervals.statusPeriodMs = shipped.statusPeriodMs / kSpeedUp;
    intervals.silentPollPeriodMs = shipped.silentPollPeriodMs / kSpeedUp;
    intervals.updateTimerPeriodMs = shipped.updateTimerPeriodMs / kSpeedUp;
    return intervals;
}
