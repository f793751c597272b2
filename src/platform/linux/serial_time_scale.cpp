#include "serial_time_scale.h"

#include <atomic>

#include <QtGlobal>

namespace {

// Constant-initialised: a test bed may set it from a static initialiser of its own, before main.
std::atomic<int> sSpeedUp{1};

}  // namespace

int CSerialTimeScale::SpeedUp()
{
    return sSpeedUp.load(std::memory_order_relaxed);
}

void CSerialTimeScale::SetSpeedUp(int speedUp)
{
    sSpeedUp.store(qMax(1, speedUp), std::memory_order_relaxed);
}

int CSerialTimeScale::Scaled(int ms)
{
    return qMax(1, ms / SpeedUp());
}
