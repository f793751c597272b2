#ifndef HAND_OVER_H
#define HAND_OVER_H

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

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

// A worker's call onto the thread a BlockingCall lives on (the window's interface thread) that
// returns once the work has run there. What the worker did before the call happens before the
// work, and the work before whatever the worker does after it (reads its result, uses a block it
// replaced). A blocking queued call would do the same, but its functor is built inside Qt after
// any give of ours and read before any take, so the detector saw that copy as a race; here the
// request is built first, and the caller waits on a lock the detector sees.
// Made on the receiving thread before any worker can call through it.
class BlockingCall : public QObject
{
public:
    template <typename Work>
    void Run(Work work)
    {
        // On its own thread the call runs at once; a queued request would wait for ever.
        if (QThread::currentThread() == thread()) {
            work();
            return;
        }
        const std::function<void()> job = [&work] { work(); };
        Pending pending(job);
        Request* request = new Request(&pending);
        mHandOver.Give();
        QCoreApplication::postEvent(this, request);
        std::unique_lock<std::mutex> lock(pending.mutex);
        pending.ended.wait(lock, [&pending] { return pending.done; });
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != RequestType())
            return QObject::event(event);
        mHandOver.Take();
        static_cast<Request*>(event)->RunHere();
        return true;
    }

private:
    struct Pending
    {
        explicit Pending(const std::function<void()>& work)
            : job(work)
        {}
        const std::function<void()>& job;
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
    };

    // Ends its caller's wait when it has run, and also when it is dropped unrun (the receiver
    // destroyed with the request still queued), so that no worker waits for ever.
    class Request : public QEvent
    {
    public:
        explicit Request(Pending* pending)
            : QEvent(RequestType()),
              mPending(pending)
        {}
        ~Request() override { End(); }
        void RunHere()
        {
            mPending->job();
            End();
        }

    private:
        void End()
        {
            Pending* pending = mPending;
            if (!pending)
                return;
            mPending = nullptr;
            // Notified under the lock: once it is released the caller may return and take
            // its Pending with it.
            std::lock_guard<std::mutex> lock(pending->mutex);
            pending->done = true;
            pending->ended.notify_one();
        }

        Pending* mPending;
    };

    static QEvent::Type RequestType()
    {
        static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }

    HandOver mHandOver;
};

#endif
