#ifndef TRACE_SERIAL_IF_H
#define TRACE_SERIAL_IF_H

#include <functional>

#include <QByteArray>
#include <QString>

#include "serial_if.h"

class CTraceLog;

// Records every frame that passes another serial link, in both directions, into a trace log.
// The host reads a response in pieces (header, count, payload); the pieces are joined again by
// the response's length field, so that one line is one frame as the module sent it.
class CTraceSerialIF : public CSerialIF
{
public:
    // portName gives the name logged for a port index (the simulator's link name, say).
    CTraceSerialIF(CSerialIF& inner, CTraceLog& log, std::function<QString(int)> portName);
    ~CTraceSerialIF() override;

    // CSerialIF, all of it: every byte pipe declares the whole interface it stands in for.
    void QuerySerialPorts() override;
    bool OpenSerialPort(int index) override;
    int CloseSerialPort() override;
    bool IsOpen() const override;
    int GetSerialPortCount() const override;
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override;

private:
    void LogCompleteFrames();
    void LogRestOfInput();

    CSerialIF& mInner;
    CTraceLog& mLog;
    std::function<QString(int)> mPortName;
    QString mPort;
    QByteArray mInput;  // received bytes not yet logged as a whole frame
};

#endif
