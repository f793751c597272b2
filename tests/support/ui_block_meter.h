#ifndef UI_BLOCK_METER_H
#define UI_BLOCK_METER_H

// How long the interface thread was held: a short timer on that thread, and the longest gap
// between its ticks. A figure to print beside its bound, not to assert: a loaded machine
// stretches every gap.

#include <QElapsedTimer>
#include <QTimer>
#include <QtGlobal>

class UiBlockMeter
{
public:
    // Ticks this often; a gap much longer than this is the thread doing something else.
    static constexpr int kTickMs = 10;
    // The longest the design lets the interface thread be held at a time.
    static constexpr int kBoundMs = 600;
    // A gap this long is the thread held by something, counted as a block.
    static constexpr int kBlockMs = 100;

    UiBlockMeter()
    {
        QObject::connect(&mTicker, &QTimer::timeout, [this] { Tick(); });
        mTicker.setTimerType(Qt::PreciseTimer);
    }
    // The ticker's slot holds this object's address.
    Q_DISABLE_COPY_MOVE(UiBlockMeter)
    void Start()
    {
        mLongest = 0;
        mBlocked = 0;
        mBlocks = 0;
        mSince.start();
        mTicker.start(kTickMs);
    }
    // The longest gap up to now, the one still open included.
    qint64 Stop()
    {
        Tick();
        mTicker.stop();
        return mLongest;
    }
    qint64 Longest() const { return mLongest; }
    // The gaps of kBlockMs or more: how many, and their time in all.
    int Blocks() const { return mBlocks; }
    qint64 Blocked() const { return mBlocked; }

private:
    void Tick()
    {
        const qint64 gap = mSince.restart();
        mLongest = qMax(mLongest, gap);
        if (gap >= kBlockMs) {
            ++mBlocks;
            mBlocked += gap;
        }
    }

    QTimer mTicker;
    QElapsedTimer mSince;
    qint64 mLongest = 0;
    qint64 mBlocked = 0;
    int mBlocks = 0;
};

#endif
