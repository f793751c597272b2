#ifndef HAND_OVER_H
#define HAND_OVER_H

#include <atomic>

#include <QMetaObject>
#include <QObject>

// Qt orders the window's threads with locks of its own: a blocking queued call returns after
// its work has run, QThread::wait() and a queued finished() come after run() has ended. In a Qt
// that was not built for the race detector those locks are invisible to it, and what one thread
// wrote and the other then reads looks unordered. The classes here carry the same order once
// more through an atomic the detector does see. They add an uncontended atomic operation where
// Qt already waits, and change nothing else.

// One thread gives once its work is done; another, having learnt from Qt that it is done,
// takes, and everything before the give happens before everything after the take.
class HandOver
{
public:
    void Give() { mOrder.fetch_add(1, std::memory_order_release); }
    void Take() const { mOrder.load(std::memory_order_acquire); }

private:
    std::atomic<unsigned int> mOrder{0};
};

// A worker's call onto another thread (the window's interface thread) that returns once the
// work has run there. What the worker did before the call happens before the work, and the work
// before whatever the worker does after it (reads its result, uses a block it replaced).
// One object per receiving thread, made before any worker can call through it.
class BlockingCall
{
public:
    template <typename Work>
    void Run(QObject* context, Work work)
    {
        mHandOver.Give();
        QMetaObject::invokeMethod(
                context,
                [this, &work] {
                    mHandOver.Take();
                    work();
                    mHandOver.Give();
                },
                Qt::BlockingQueuedConnection);
        mHandOver.Take();
    }

private:
    HandOver mHandOver;
};

#endif
