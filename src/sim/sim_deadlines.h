#ifndef SIM_DEADLINES_H
#define SIM_DEADLINES_H

#include <QObject>

#include <functional>
#include <map>

class QSocketNotifier;

// Work to be done at given instants of the monotonic clock, to the microsecond. Qt's timers
// count whole milliseconds and a line at 38400 baud moves a byte in 286 µs, so the line's
// pacing runs on a timerfd instead. Jobs due at the same instant run in the order they were
// given.
class SimDeadlines : public QObject
{
    Q_OBJECT
public:
    explicit SimDeadlines(QObject* parent = nullptr);
    ~SimDeadlines() override;

    // Microseconds of the monotonic clock (the clock the deadlines are kept in).
    static qint64 NowUs();
    // Runs job at atUs, or on the next pass of the event loop when that has passed already.
    void At(qint64 atUs, std::function<void()> job);
    bool IsValid() const { return mFd >= 0; }

private slots:
    void Expired();

private:
    void Arm();

    int mFd = -1;
    QSocketNotifier* mNotifier = nullptr;
    std::multimap<qint64, std::function<void()>> mJobs;
};

#endif
