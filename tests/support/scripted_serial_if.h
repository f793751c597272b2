#ifndef SCRIPTED_SERIAL_IF_H
#define SCRIPTED_SERIAL_IF_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtTest/QTest>

#include "progress_if.h"
#include "serial_if.h"

// A CSerialIF that plays the module side of a fixed script of exchanges, for byte-exact
// checks of every frame the host builds.
//
//   ScriptedSerialIF line;
//   line.Expect(ScriptedSerialIF::Hex("80 00 03"), ScriptedSerialIF::Hex("C0 00 06 00 01 02"));
//   line.Expect(ScriptedSerialIF::Hex("8A 00 03"), ScriptedSerialIF::Hex("CA 00 04 00"));
//   ... run the code under test ...
//   SCRIPT_VERIFY(line);            // no mismatch and every expected host byte was sent
//
// Host side (StreamOut): the bytes are compared one by one with the expected host bytes of
// the current exchange; an exchange may be sent in any number of StreamOut calls. When its
// last expected byte has arrived, its reply is queued as pending input and the next exchange
// becomes current. A byte that differs, or a byte sent after the script has ended, records
// a failure (the first one is kept) that shows both sides in hex; from then on host bytes
// are only collected in Sent() and no further replies are queued.
//
// Module side (StreamIn): returns at most the count asked for, taken from the pending input;
// 0 when nothing is pending, which is what the protocol sees of a silent line after its read
// time-out. Several responses may be queued in one reply (for example not-done-yet answers
// followed by the final one): the module sends them without further host bytes.
//
// An exchange with no host bytes queues its reply as soon as the exchange before it is
// complete (or at once, when it comes first).
//
// FlushInput drops all pending input and is counted; Inject() places bytes in the input at
// once, as if they had arrived late from an earlier exchange.
//
// Ports: a list of PortCount() ports (1 unless SetPortCount is called); the object starts
// open on port 0 so protocol code can be driven directly. Open, close and query calls are
// counted; OpenSerialPort fails for an index outside the list.
class ScriptedSerialIF : public CSerialIF
{
public:
    ScriptedSerialIF();

    // Bytes from a text of hex pairs; spaces, commas and line breaks are ignored ("82 00 0D").
    static QByteArray Hex(const char* text);
    // The bytes as upper-case hex pairs separated by spaces.
    static QString ToHex(const QByteArray& bytes);

    // Appends one exchange: the exact bytes the host must send, then the module's answer.
    void Expect(const QByteArray& host, const QByteArray& reply = QByteArray());
    void Expect(const char* hostHex, const char* replyHex = "") { Expect(Hex(hostHex), Hex(replyHex)); }
    // Puts bytes into the pending input now (stale input the host should flush).
    void Inject(const QByteArray& bytes) { mPending.append(bytes); }

    bool Ok() const { return mError.isEmpty(); }
    QString Error() const { return mError; }
    // True when every expected host byte of every exchange has been sent.
    bool Done() const;
    // The first failure, or what is still expected; empty when Ok() and Done().
    QString Report() const;

    QByteArray Sent() const { return mSent; }
    int PendingInput() const { return mPending.size(); }
    int FlushCount() const { return mFlushCount; }
    int StreamOutCalls() const { return mStreamOutCalls; }
    int StreamInCalls() const { return mStreamInCalls; }
    int OpenCalls() const { return mOpenCalls; }
    int CloseCalls() const { return mCloseCalls; }
    int QueryCalls() const { return mQueryCalls; }
    int OpenIndex() const { return mOpenIndex; }

    void SetPortCount(int count) { mPortCount = count; }
    void SetOpen(bool open) { mOpenIndex = open ? 0 : -1; }

    // CSerialIF
    void QuerySerialPorts() override { ++mQueryCalls; }
    bool OpenSerialPort(int index) override;
    int CloseSerialPort() override;
    bool IsOpen() const override { return mOpenIndex >= 0; }
    int GetSerialPortCount() const override { return mPortCount; }
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override;

private:
    struct Exchange
    {
        QByteArray host;
        QByteArray reply;
    };

    void Fail(const QString& message);
    void SkipEmptyExchanges();

    QList<Exchange> mScript;
    int mCurrent = 0;  // exchange whose host bytes are being received
    int mMatched = 0;  // host bytes of the current exchange received so far
    QByteArray mPending;
    QByteArray mSent;
    QString mError;
    int mFlushCount = 0;
    int mStreamOutCalls = 0;
    int mStreamInCalls = 0;
    int mOpenCalls = 0;
    int mCloseCalls = 0;
    int mQueryCalls = 0;
    int mPortCount = 1;
    int mOpenIndex = 0;
};

// Fails the current test with the script's report unless it ran to its end without mismatch.
#define SCRIPT_VERIFY(line) QVERIFY2((line).Ok() && (line).Done(), qPrintable((line).Report()))

// A CProgressIF that keeps every value set, in order.
class ProgressRecorder : public CProgressIF
{
public:
    void SetProgress(float progress) override { values.append(progress); }
    float GetProgress() const override { return values.isEmpty() ? 0.0f : values.last(); }

    QList<float> values;
};

#endif
