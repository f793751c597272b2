/*
 * Appends one time-stamped text line per trace entry to the file given to Open; until that has
 * succeeded, entries are dropped. The mutex covers a whole entry, so its separate writes are not
 * mixed with those of another thread.
 */
#include "sim_trace.h"

#include <QDateTime>
#include <QMutexLocker>

bool SimTrace::Open(const QString& path)
{
    mFile.setFileName(path);
    return mFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void SimTrace::FromHost(const QString& port, const QByteArray& bytes)
{
    if (!bytes.isEmpty())
        Line(port, "H>M", bytes);
}

void SimTrace::ToHost(const QString& port, const QByteArray& bytes)
{
    int at = 0;
    while (at < bytes.size()) {
        int len = bytes.size() - at;
        // Cuts by the big-endian length in bytes 1 and 2, which counts the whole frame: of 10
        // bytes with 00 04 there, 4 make this line and 6 wait for the next turn. A length below 3
        // or beyond the remaining bytes logs the rest as one line.
        if (len >= 3) {
            const int stated = (quint8(bytes[at + 1]) << 8) | quint8(bytes[at + 2]);
            if (stated >= 3 && stated <= len)
                len = stated;
        }
        Line(port, "M>H", bytes.mid(at, len));
        at += len;
    }
}

void SimTrace::Note(const QString& port, const QString& text)
{
    if (!mFile.isOpen())
        return;
    QMutexLocker lock(&mMutex);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    mFile.write(QStringLiteral("%1 %2 -- %3\n").arg(stamp, port, text).toUtf8());
    mFile.flush();
}

void SimTrace::Line(const QString& port, const char* dir, const QByteArray& bytes)
{
    if (!mFile.isOpen())
        return;
    QMutexLocker lock(&mMutex);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
    mFile.write(QStringLiteral("%1 %2 %3 ").arg(stamp, port, QLatin1String(dir)).toUtf8());
    mFile.write(bytes.toHex(' '));
    mFile.write("\n");
    mFile.flush();
}
