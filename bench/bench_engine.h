#ifndef BENCH_ENGINE_H
#define BENCH_ENGINE_H

// The engine connected to one simulated converter through any byte pipe, with a count of what
// crossed the line and the time of every exchange, so that a benchmark can state the wire time
// of exactly what was sent and what the host added to it.
#include <fstream>
#include <memory>
#include <vector>

#include <QElapsedTimer>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "cmd_engine.h"
#include "error_report_if.h"
#include "fake_app_if.h"
#include "module_types.h"
#include "serial_if.h"

class CountingSerialIF : public CSerialIF
{
public:
    explicit CountingSerialIF(CSerialIF& inner)
        : mInner(inner)
    {
        mClock.start();
    }
    void QuerySerialPorts() override { mInner.QuerySerialPorts(); }
    bool OpenSerialPort(int index) override { return mInner.OpenSerialPort(index); }
    int CloseSerialPort() override { return mInner.CloseSerialPort(); }
    bool IsOpen() const override { return mInner.IsOpen(); }
    int GetSerialPortCount() const override { return mInner.GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override
    {
        const qint64 start = mClock.nsecsElapsed();
        const int n = mInner.StreamIn(buffer, count);
        mBytes += n > 0 ? n : 0;
        mOpen.bytes += n > 0 ? n : 0;
        mOpen.waitNs += mClock.nsecsElapsed() - start;
        mLastReadEndNs = mClock.nsecsElapsed();
        return n;
    }
    int StreamOut(const unsigned char* buffer, unsigned int count) override
    {
        const qint64 start = mClock.nsecsElapsed();
        if (mKeepSpans && mExchanges > 0) {
            mOpen.betweenNs = start - mLastReadEndNs;
            mOpen.spanNs = start - mOpen.startNs;
            mSpans.push_back(mOpen);
        }
        mBytes += count;
        ++mExchanges;
        mOpen = Exchange{start, 0, 0, 0, int(count)};
        const int n = mInner.StreamOut(buffer, count);
        mOpen.writeNs = mClock.nsecsElapsed() - start;
        return n;
    }
    int FlushInput() override { return mInner.FlushInput(); }

    // keepSpans: record every exchange (a figure of memory must not count the record).
    void Reset(bool keepSpans = false)
    {
        mBytes = mExchanges = 0;
        mSpans.clear();
        mKeepSpans = keepSpans;
    }
    qint64 mBytes = 0;  // both directions
    qint64 mExchanges = 0;  // commands sent, each answered once

    // One exchange, from its command written to the next command written.
    struct Exchange
    {
        qint64 startNs;
        qint64 spanNs;
        qint64 writeNs;  // in the write call
        qint64 waitNs;  // in read calls, waiting for the answer
        int bytes;  // command and answer
        qint64 betweenNs = 0;  // from the last read's return to the next command: the host's own work
    };
    // Every exchange but the last, whose end is not known.
    const std::vector<Exchange>& Spans() const { return mSpans; }

private:
    CSerialIF& mInner;
    QElapsedTimer mClock;
    std::vector<Exchange> mSpans;
    bool mKeepSpans = false;
    Exchange mOpen{0, 0, 0, 0, 0};
    qint64 mLastReadEndNs = 0;
};

class BenchErrorReport : public CErrorReportIF
{
public:
    void PostUserMessage(QString) override {}
};

// An engine on a pipe, connected to the converter at port.
struct BenchEngine
{
    BenchEngine(CSerialIF& serial, const QString& resources)
        : counting(serial),
          app(resources),
          types(resources)
    {
        app.SetSerialIF(&counting);
        engine.reset(new CCmdEngine(counting, errors, app, types, kModuleTypeUnknown));
    }
    bool Connect(int port) { return counting.OpenSerialPort(port) && engine->Connect(QString()) == 0; }

    CountingSerialIF counting;
    FakeAppIF app;
    BenchErrorReport errors;
    CModuleTypes types;
    std::unique_ptr<CCmdEngine> engine;
};

// An FPGA image of the given total size with the header the simulator checks.
inline bool WriteFpgaImage(const QString& path, quint32 size, quint8 moduleType)
{
    QByteArray image("BRNL");
    const quint32 payload = size - 16;
    image.append(char(3)).append(char(moduleType)).append(char(0)).append(char(0));
    image.append(char(1)).append(char(1));
    image.append(char(payload >> 24)).append(char(payload >> 16)).append(char(payload >> 8)).append(char(payload));
    image.append(2, '\0');
    image.resize(int(size));
    for (quint32 i = 16; i < size; ++i)
        image[int(i)] = char((i * 37 + 11) & 0xFF);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}

// One FPGA download of the image file; 0 on success.
inline int DownloadImage(CCmdEngine& engine, const QString& path)
{
    std::ifstream in(QFile::encodeName(path).constData(), std::ios::binary);
    in.seekg(0, std::ios::end);
    const unsigned int size = static_cast<unsigned int>(in.tellg());
    in.seekg(0);
    return engine.FPGAFirmwareUpdate(0, in, size);
}

#endif
