#ifndef SERIAL_IF_H
#define SERIAL_IF_H

#include <QString>

// The byte pipe to one serial device. Protocol code never knows which transport it has:
// the Linux terminal, the in-process simulator or a test script.
class CSerialIF
{
public:
    virtual ~CSerialIF() {}

    virtual void QuerySerialPorts() = 0;
    virtual bool OpenSerialPort(int index) = 0;
    virtual int CloseSerialPort() = 0;
    virtual bool IsOpen() const = 0;
    virtual int GetSerialPortCount() const = 0;
    virtual int StreamIn(unsigned char* buffer, unsigned int count) = 0;
    virtual int StreamOut(const unsigned char* buffer, unsigned int count) = 0;
    virtual int FlushInput() = 0;

    // Why the last OpenSerialPort failed: the system's error number (EACCES, EBUSY, ...);
    // 0 when it did not fail or the transport cannot tell.
    virtual int LastOpenError() const { return 0; }
    // When the last OpenSerialPort found the port held by another program: who holds it
    // ("minicom (PID 4242)"), as far as the system tells; empty otherwise.
    virtual QString LastOpenHolder() const { return QString(); }
    // A further link over the same port list, so that several ports can be probed at once;
    // null when the transport has only the one. Owned by the caller.
    virtual CSerialIF* NewLink() const { return nullptr; }
};

#endif
