#include "window_intervals.h"

// Alone in its file: the window program's test twin defines Initial() itself, and then this
// object is never linked (were it linked too, the link would fail, not pass silently).
WindowIntervals WindowIntervals::Initial()
{
    return WindowIntervals();
}
