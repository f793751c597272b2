/*
 * Turns text lines written to a FIFO into calls of the handler given to the constructor. Open
 * makes the FIFO and hooks its read end to the event loop; from then on ReadFifo gathers bytes in
 * mBuffer, cuts them at newlines and passes each line that is neither blank nor a # comment to
 * HandleLine, whose reply goes to stderr. The destructor takes the FIFO away again.
 */
#include "sim_control.h"

#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SimControl::SimControl(const QString& path, Handler handler, QObject* parent)
    : QObject(parent),
      mPath(path),
      mHandler(std::move(handler))
{}

SimControl::~SimControl()
{
    delete mNotifier;
    if (mKeepOpen >= 0)
        ::close(mKeepOpen);
    // mRead is set only after mkfifo succeeded, so a path that Open could not create is not
    // unlinked here.
    if (mRead >= 0) {
        ::close(mRead);
        ::unlink(QFile::encodeName(mPath).constData());
    }
}

bool SimControl::Open(QString* error)
{
    const QByteArray path = QFile::encodeName(mPath);
    struct stat st;
    if (::lstat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode))
        ::unlink(path.constData());  // left behind by a simulator that was killed
    // The read end comes first: a non-blocking open for writing fails with ENXIO while a FIFO has
    // no reader.
    if (::mkfifo(path.constData(), 0600) != 0 || (mRead = ::open(path.constData(), O_RDONLY | O_NONBLOCK)) < 0 ||
        (mKeepOpen = ::open(path.constData(), O_WRONLY | O_NONBLOCK)) < 0) {
        if (error)
            *error = QStringLiteral("control channel %1: %2").arg(mPath, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    mNotifier = new QSocketNotifier(mRead, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &SimControl::ReadFifo);
    return true;
}

void SimControl::ReadFifo()
{
    char buf[1024];
    ssize_t n;
    // Drains the FIFO until read has nothing more to give; half a line stays in mBuffer until its
    // newline arrives.
    while ((n = ::read(mRead, buf, sizeof buf)) > 0)
        mBuffer.append(buf, int(n));
    int nl;
    while ((nl = mBuffer.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(mBuffer.left(nl)).trimmed();
        mBuffer.remove(0, nl + 1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString reply = HandleLine(line);
        fprintf(stderr, "calvane-sim: %s\n", qPrintable(reply));
    }
    // A line too long to be a command is noise.
    if (mBuffer.size() > 64 * 1024)
        mBuffer.clear();
}

QString SimControl::HandleLine(const QString& line)
{
    // "kov3g scenario led=red" gives the target "kov3g" and the words "scenario led=red".
    const QString target = line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QString words = line.section(QLatin1Char(' '), 1, -1, QString::SectionSkipEmpty);
    if (words.isEmpty())
        return QStringLiteral("'%1': expected '<name> <command>'").arg(line);
    QString error;
    if (!mHandler(target, words, &error))
        return QStringLiteral("%1: refused '%2': %3").arg(target, words, error);
    return QStringLiteral("%1: %2").arg(target, words);
}
