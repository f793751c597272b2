// The serial links of calvane-cli-twin run their own limits (the read time-out above all)
// kSerialSpeedUp times as fast as the shipped program's, so that a case whose converter stays
// silent pays a fraction of each silent exchange. The simulator answers within a few
// milliseconds, and the time-out left is still above the simulator's own wait for the rest of
// a frame (100 ms), as the shipped program's is: faults behave as they do there. Set before main,
// so before the program opens a port.
#include "serial_time_scale.h"

namespace {

const int kSerialSpeedUp = CALVANE_TWIN_SERIAL_SPEEDUP;

const bool sScaled = [] {
    CSerialTimeScale::SetSpeedUp(kSerialSpeedUp);
    return true;
}();

}  // namespace
