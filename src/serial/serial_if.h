#ifndef SERIAL_IF_H
#define SERIAL_IF_H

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
};

#endif
