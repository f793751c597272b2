#ifndef TRACE_LOG_H
#define TRACE_LOG_H

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QString>

// A record of the wire for a bug report, one line a frame, in the simulator's trace format:
//     2026-12-21 03:52:41.120 kov3g H>M 80 00 03
//     2026-12-21 03:52:41.121 kov3g M>H c0 00 05 00 01
//     2026-12-21 03:52:41.300 kov3g -- open
// H>M is host to module, M>H module to host, "--" a note. The time is the wall clock when the
// log was opened advanced by a monotonic clock, so lines never go back when the system clock
// is set. Several links on several threads may share one log.
class CTraceLog
{
public:
    bool Open(const QString& path);
    bool IsOpen() const { return mFile.isOpen(); }
    QString ErrorString() const { return mFile.errorString(); }

    void Frame(const QString& port, bool toModule, const QByteArray& bytes);
    void Note(const QString& port, const QString& text);

private:
    void Write(const QString& port, const QByteArray& rest);

    QFile mFile;
    QMutex mMutex;
    QDateTime mOpened;
    QElapsedTimer mClock;
};

#endif
