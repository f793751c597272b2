#ifndef FUZZ_INPUT_H
#define FUZZ_INPUT_H

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include "serial_if.h"

// The module's side of the line, played from the fuzzer's bytes: every read takes the next
// bytes, writes are swallowed. The input ends as a silent line does.
class FuzzSerialIF : public CSerialIF
{
public:
    FuzzSerialIF(const uint8_t* data, size_t size)
        : mData(data),
          mSize(size)
    {}
    void QuerySerialPorts() override {}
    bool OpenSerialPort(int) override { return true; }
    int CloseSerialPort() override { return 0; }
    bool IsOpen() const override { return true; }
    int GetSerialPortCount() const override { return 1; }
    int StreamIn(unsigned char* buffer, unsigned int count) override
    {
        const size_t n = count < mSize - mAt ? count : mSize - mAt;
        for (size_t i = 0; i < n; ++i)
            buffer[i] = mData[mAt + i];
        mAt += n;
        return static_cast<int>(n);
    }
    int StreamOut(const unsigned char*, unsigned int count) override { return static_cast<int>(count); }
    int FlushInput() override { return 0; }
    bool Exhausted() const { return mAt >= mSize; }

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mAt = 0;
};

// Diagnostics of the code under test would only slow the runs down.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

// The readers take files: the input goes to one file per process, rewritten every run.
inline QString WriteInputFile(const uint8_t* data, size_t size, const QString& name)
{
    const QString path = QDir::temp().filePath(QStringLiteral("calvane-fuzz-%1-%2").arg(getpid()).arg(name));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

#endif
