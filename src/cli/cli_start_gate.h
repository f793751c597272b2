#ifndef CLI_START_GATE_H
#define CLI_START_GATE_H

#include <condition_variable>
#include <mutex>

// Where the converters of one update meet before their first write. With a limit on failures,
// each waits until every other has been reached or has failed to be, and none starts once the
// limit is met: the converters update at once, so this is the one moment a count can stop them.
class CliStartGate
{
public:
    // maxFailures 0: no limit, nobody waits.
    CliStartGate(int units, int maxFailures);

    // Called once by each unit, failed when it could not be reached. True when it may start.
    bool Pass(bool failed);
    int MaxFailures() const { return mMaxFailures; }

private:
    std::mutex mLock;
    std::condition_variable mArrival;
    const int mUnits;
    const int mMaxFailures;
    int mArrived = 0;
    int mFailures = 0;
};

#endif
