/*
 * Passes calls on to the wrapped link and logs the traffic. Bytes read collect in mInput until the
 * length a frame states has arrived, and LogCompleteFrames then writes that frame as one line.
 * Whatever is left over is logged as it stands before the next command, a flush, an open, a close
 * and the destructor.
 */
#include "trace_serial_if.h"

#include "trace_log.h"

namespace {

// Every response states its total length in bytes 1 and 2 and is at least a header long.
const int kLengthFieldEnd = 3;
const int kResponseHeaderSize = 4;

}  // namespace

CTraceSerialIF::CTraceSerialIF(CSerialIF& inner, CTraceLog& log, std::function<QString(int)> portName)
    : mInner(inner),
      mLog(log),
      mPortName(std::move(portName))
{}

CTraceSerialIF::~CTraceSerialIF()
{
    LogRestOfInput();
}

void CTraceSerialIF::QuerySerialPorts()
{
    mInner.QuerySerialPorts();
}

bool CTraceSerialIF::OpenSerialPort(int index)
{
    // Left-over bytes came from the port used until now, so they are logged before mPort changes.
    LogRestOfInput();
    const bool opened = mInner.OpenSerialPort(index);
    if (mInner.IsOpen()) {
        mPort = mPortName ? mPortName(index) : QString();
        if (mPort.isEmpty())
            mPort = QStringLiteral("port%1").arg(index);
        mLog.Note(mPort, QStringLiteral("open"));
    }
    return opened;
}

int CTraceSerialIF::CloseSerialPort()
{
    LogRestOfInput();
    // Asked before the close, so a link that was not open gets no note.
    if (mInner.IsOpen())
        mLog.Note(mPort, QStringLiteral("closed"));
    return mInner.CloseSerialPort();
}

bool CTraceSerialIF::IsOpen() const
{
    return mInner.IsOpen();
}

int CTraceSerialIF::GetSerialPortCount() const
{
    return mInner.GetSerialPortCount();
}

int CTraceSerialIF::StreamIn(unsigned char* buffer, unsigned int count)
{
    const int got = mInner.StreamIn(buffer, count);
    if (got > 0) {
        mInput.append(reinterpret_cast<const char*>(buffer), got);
        LogCompleteFrames();
    }
    return got;
}

int CTraceSerialIF::StreamOut(const unsigned char* buffer, unsigned int count)
{
    // Whatever of the last answer was not read as a frame is logged before the next command.
    LogRestOfInput();
    if (mInner.IsOpen())
        mLog.Frame(mPort, true, QByteArray(reinterpret_cast<const char*>(buffer), int(count)));
    return mInner.StreamOut(buffer, count);
}

int CTraceSerialIF::FlushInput()
{
    LogRestOfInput();
    return mInner.FlushInput();
}

void CTraceSerialIF::LogCompleteFrames()
{
    while (mInput.size() >= kLengthFieldEnd) {
        // High byte first: c0 00 05 00 01 states 5. Without quint8, bytes from 0x80 up could turn
        // negative.
        const int stated = (quint8(mInput[1]) << 8) | quint8(mInput[2]);
        // A length below a header cannot be a frame; such bytes wait for LogRestOfInput.
        if (stated < kResponseHeaderSize || stated > mInput.size())
            return;
        mLog.Frame(mPort, false, mInput.left(stated));
        mInput.remove(0, stated);
    }
}

void CTraceSerialIF::LogRestOfInput()
{
    if (mInput.isEmpty())
        return;
    mLog.Frame(mPort, false, mInput);
    mInput.clear();
}
