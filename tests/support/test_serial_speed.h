#ifndef TEST_SERIAL_SPEED_H
#define TEST_SERIAL_SPEED_H

// How many times as fast as shipped a test whose peer is the simulator may run the serial links'
// limits (serial_time_scale.h): the same as calvane-cli-twin's, 4 in the plain build (a read
// time-out of 125 ms, still above the simulator's 100 ms wait for the rest of a frame) and 2
// under the sanitizers, whose programs answer several times more slowly.
#include "serial_time_scale.h"

constexpr int kTestSerialSpeedUp = CALVANE_TEST_SERIAL_SPEEDUP;

// Runs the serial links of this test program at kTestSerialSpeedUp while it lives.
class TestSerialSpeedScope
{
public:
    TestSerialSpeedScope() { CSerialTimeScale::SetSpeedUp(kTestSerialSpeedUp); }
    ~TestSerialSpeedScope() { CSerialTimeScale::SetSpeedUp(1); }
    TestSerialSpeedScope(const TestSerialSpeedScope&) = delete;
    TestSerialSpeedScope& operator=(const TestSerialSpeedScope&) = delete;
};

#endif
