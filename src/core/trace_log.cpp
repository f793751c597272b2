/*
 * Appends time-stamped lines to a text file. Frame and Note only shape the text; both end in
 * Write, which drops it while no file is open.
 */
#include "trace_log.h"

#include <QMutexLocker>

bool CTraceLog::Open(const QString& path)
{
    mFile.setFileName(path);
    if (!mFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    mOpened = QDateTime::currentDateTime();
    mClock.start();
    return true;
}

void CTraceLog::Frame(const QString& port, bool toModule, const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    // The bytes 80 00 03 sent to the module are logged as "H>M 80 00 03".
    Write(port, (toModule ? QByteArrayLiteral("H>M ") : QByteArrayLiteral("M>H ")) + bytes.toHex(' '));
}

void CTraceLog::Note(const QString& port, const QString& text)
{
    Write(port, "-- " + text.toUtf8());
}

void CTraceLog::Write(const QString& port, const QByteArray& rest)
{
    if (!mFile.isOpen())
        return;
    // The stamp is taken under the lock, so lines of several threads stay whole and in time order.
    QMutexLocker lock(&mMutex);
    const QString stamp = mOpened.addMSecs(mClock.elapsed()).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    mFile.write(QStringLiteral("%1 %2 ").arg(stamp, port).toUtf8() + rest + "\n");
    // A session that crashes is the one worth reading: nothing may wait in a buffer.
    mFile.flush();
}
