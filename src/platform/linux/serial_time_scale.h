#ifndef SERIAL_TIME_SCALE_H
#define SERIAL_TIME_SCALE_H

// How many times as fast as the converters need them the serial links' own limits run: the read
// time-out of a local or a network port, a write's wait for room and the drain at close. The
// shipped programs never set it and run at 1, the limits as they stand; nothing from outside the
// code (no variable, option or preference) reaches it. Test beds whose peer is the simulator,
// which answers at once, set it before they open a link (the tests' twin of calvane-cli, window
// tests of a converter gone silent), so that a silent exchange costs a fraction of its time-out.
// Whoever sets it keeps every scaled time-out well above what an answering exchange takes.
class CSerialTimeScale
{
public:
    static int SpeedUp();
    // Values below 1 count as 1.
    static void SetSpeedUp(int speedUp);
    // A limit of the shipped programs at the speed set; never below 1 ms.
    static int Scaled(int ms);
};

#endif
