#ifndef FAULT_AT_FRAME_H
#define FAULT_AT_FRAME_H

// Forwards to a real link, and runs a fault (pulling the plug, silencing the module) just
// before the frame a test chose goes out: the n-th frame of one command, optionally counted
// only once another command has gone by, and only from the interface thread or only from a
// worker. So a fault lands inside one step (a probe, a connection, the third block of an image)
// however fast the machine is.

#include <functional>
#include <utility>

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include "serial_if.h"

class FaultAtFrame : public CSerialIF
{
public:
    enum Thread
    {
        kAnyThread,
        kInterfaceThread,
        kWorkerThread
    };

    explicit FaultAtFrame(CSerialIF& inner)
        : mInner(inner)
    {}

    // after 0: counting starts at once.
    void Arm(unsigned char command, int nth, Thread thread, unsigned char after, std::function<void()> fault)
    {
        QMutexLocker lock(&mMutex);
        mCommand = command;
        mNth = nth;
        mThread = thread;
        mAfter = after;
        mCounting = after == 0;
        mSeen = 0;
        mFault = std::move(fault);
    }
    bool Fired() const
    {
        QMutexLocker lock(&mMutex);
        return mFired;
    }

    void QuerySerialPorts() override { mInner.QuerySerialPorts(); }
    bool OpenSerialPort(int index) override { return mInner.OpenSerialPort(index); }
    int CloseSerialPort() override { return mInner.CloseSerialPort(); }
    bool IsOpen() const override { return mInner.IsOpen(); }
    int GetSerialPortCount() const override { return mInner.GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override { return mInner.StreamIn(buffer, count); }
    int StreamOut(const unsigned char* buffer, unsigned int count) override
    {
        if (count > 0) {
            std::function<void()> fault = Due(buffer[0]);
            if (fault)
                fault();
        }
        return mInner.StreamOut(buffer, count);
    }
    int FlushInput() override { return mInner.FlushInput(); }
    int LastOpenError() const override { return mInner.LastOpenError(); }

private:
    std::function<void()> Due(unsigned char command)
    {
        QMutexLocker lock(&mMutex);
        if (!mFault)
            return {};
        if (mAfter != 0 && command == mAfter)
            mCounting = true;
        const bool onInterface = QThread::currentThread() == QCoreApplication::instance()->thread();
        const bool threadFits = mThread == kAnyThread || (mThread == kInterfaceThread) == onInterface;
        if (!mCounting || command != mCommand || !threadFits || ++mSeen < mNth)
            return {};
        mFired = true;
        return std::exchange(mFault, {});
    }

    CSerialIF& mInner;
    mutable QMutex mMutex;
    unsigned char mCommand = 0;
    int mNth = 1;
    Thread mThread = kAnyThread;
    unsigned char mAfter = 0;
    bool mCounting = false;
    int mSeen = 0;
    bool mFired = false;
    std::function<void()> mFault;
};

#endif
