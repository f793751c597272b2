#ifndef UPDATE_STATE_H
#define UPDATE_STATE_H

#include <atomic>

// The manufacturing workflow's next step, shown in the update pane in manufacturing mode and
// shared by the update chain (which sets it when it starts) and that pane (which advances it).
enum ManufacturingStep
{
    kManufacturingFirstUpdate = 0,  // at start: the first application ("First Birthday Update")
    kManufacturingPowerCycle = 1,  // a module without type got its application
    kManufacturingSetInfo = 2,  // the module shown still lacks its name
    kManufacturingComplete = 3  // a typed module got its whole release
};

// State of one firmware update, shared between the thread that runs the steps and the host
// that looks at it (the window's interface thread). Atomics because both read and write it
// without a lock.
struct CUpdateState
{
    std::atomic<bool> inProgress{false};
    std::atomic<bool> failed{false};
    std::atomic<bool> force{false};
    std::atomic<bool> applicationUpdated{false};
    std::atomic<bool> busy{false};
    // Set by the reconnect step while it waits for the rebooted module to come back: only then
    // may a device notice start a discovery during an update, since that discovery is what
    // reconnects the module.
    std::atomic<bool> awaitingReconnect{false};
    // An engine result code or an UpdateResultCode; the final message shows it.
    std::atomic<int> error{0};
    std::atomic<unsigned int> candidateCount{0};
    std::atomic<int> manufacturingStep{kManufacturingFirstUpdate};
};

#endif
