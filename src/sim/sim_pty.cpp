#include "sim_pty.h"
#include "sim_deadlines.h"
#include "sim_peer.h"
#include "sim_trace.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A real module gives up on a half-received frame after a short gap; the host's own time-out
// (0.5 s) is longer, so a dropped frame always shows up as a failed command and not as a stall.
const int kQuietMs = 100;
// The reset answer has to reach the host before the terminal goes away.
const int kResetLingerMs = 100;
// How long (in ms) to wait for a host to make room for an answer before dropping it.
const int kMaxWaits = 200;
const qint64 kUsPerSecond = 1000000;
const qint64 kUsPerMs = 1000;
// Start, 8 data bits, parity and stop bit.
const int kBitsPerByte = 11;

}  // namespace

SimPtyPort::SimPtyPort(SimPeer& module, const QString& dir, const QString& link, SimTrace* trace, QObject* parent)
    : QObject(parent),
      mModule(module),
      mDir(dir),
      mLink(link),
      mTrace(trace),
      mQuiet(new QTimer(this)),
      mDeadlines(new SimDeadlines(this))
{
    mQuiet->setSingleShot(true);
    mQuiet->setInterval(kQuietMs);
    connect(mQuiet, &QTimer::timeout, this, &SimPtyPort::LineQuiet);
    mBaud = module.PaceBaud();
    mTurnaroundUs = module.PaceTurnaroundMs() * kUsPerMs;
}

SimPtyPort::~SimPtyPort()
{
    Close();
}

QString SimPtyPort::LinkPath() const
{
    return QDir(mDir).filePath(mLink);
}

void SimPtyPort::SetPacing(int baud, int turnaroundMs)
{
    if (mModule.PaceBaud() > 0)
        return;  // the module's own pace= wins
    mBaud = baud;
    mTurnaroundUs = turnaroundMs * kUsPerMs;
}

qint64 SimPtyPort::LineTimeUs(int bytes) const
{
    return mBaud > 0 ? (qint64(bytes) * kBitsPerByte * kUsPerSecond + mBaud - 1) / mBaud : 0;
}

bool SimPtyPort::Open(QString* error)
{
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2 (%3)")
                             .arg(mLink, QLatin1String(what), QString::fromLocal8Bit(strerror(errno)));
        Close();
        return false;
    };
    mMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mMaster < 0)
        return fail("posix_openpt");
    if (grantpt(mMaster) != 0 || unlockpt(mMaster) != 0)
        return fail("grantpt/unlockpt");
    char name[128];
    if (ptsname_r(mMaster, name, sizeof name) != 0)
        return fail("ptsname");
    mSlave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (mSlave < 0)
        return fail("open slave");
    // Raw before anyone opens it: an echo would hand the module its own answers as commands.
    termios t;
    if (tcgetattr(mSlave, &t) != 0)
        return fail("tcgetattr");
    cfmakeraw(&t);
    // Not the converters' rate: a host that never sets the line shows as such in the report.
    cfsetispeed(&t, B9600);
    cfsetospeed(&t, B9600);
    if (tcsetattr(mSlave, TCSANOW, &t) != 0)
        return fail("tcsetattr");
    const QByteArray link = QFile::encodeName(LinkPath());
    const QFileInfo existing(LinkPath());
    if (existing.isSymLink())
        ::unlink(link.constData());
    if (::symlink(name, link.constData()) != 0)
        return fail("symlink");
    // A converter's serial device is released when its last user goes, killed or not; this
    // terminal lives on with the master, and so would a host's claim of exclusive use.
    mCloseWatch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mCloseWatch < 0 || inotify_add_watch(mCloseWatch, name, IN_CLOSE_WRITE | IN_CLOSE_NOWRITE) < 0)
        return fail("inotify");
    mCloseNotifier = new QSocketNotifier(mCloseWatch, QSocketNotifier::Read, this);
    connect(mCloseNotifier, &QSocketNotifier::activated, this, &SimPtyPort::HostClosed);
    ++mGeneration;
    mLineSeen.clear();
    mLeaving = false;
    mInFreeAtUs = mOutFreeAtUs = 0;
    mNotifier = new QSocketNotifier(mMaster, QSocketNotifier::Read, this);
    connect(mNotifier, &QSocketNotifier::activated, this, &SimPtyPort::ReadMaster);
    if (mTrace)
        mTrace->Note(mLink, QStringLiteral("present on %1").arg(QString::fromLocal8Bit(name)));
    return true;
}

void SimPtyPort::Close()
{
    ++mGeneration;
    mQuiet->stop();
    delete mNotifier;
    mNotifier = nullptr;
    delete mCloseNotifier;
    mCloseNotifier = nullptr;
    if (mCloseWatch >= 0)
        ::close(mCloseWatch);
    mCloseWatch = -1;
    if (mMaster >= 0 || mSlave >= 0) {
        if (QFileInfo(LinkPath()).isSymLink())
            ::unlink(QFile::encodeName(LinkPath()).constData());
        if (mTrace)
            mTrace->Note(mLink, QStringLiteral("gone"));
    }
    if (mSlave >= 0)
        ::close(mSlave);
    if (mMaster >= 0)
        ::close(mMaster);
    mSlave = mMaster = -1;
}

void SimPtyPort::Unplug()
{
    mUnplugged = true;
    Close();
}

void SimPtyPort::Plug()
{
    mUnplugged = false;
    if (IsPresent())
        return;
    mModule.Boot();
    ReportNotes();
    // Pulled again as it came up (a fault armed at its restart).
    if (mModule.TakeUnplugRequest()) {
        mUnplugged = true;
        return;
    }
    QString error;
    if (!Open(&error))
        qWarning("calvane-sim: %s", qPrintable(error));
}

bool SimPtyPort::Control(const QString& words, QString* error)
{
    const QString w = words.trimmed().toLower();
    if (w == QLatin1String("unplug")) {
        Unplug();
        return true;
    }
    if (w == QLatin1String("plug")) {
        Plug();
        return true;
    }
    const bool ok = mModule.Control(words, error);
    if (ok && IsPresent())
        mQuiet->start();  // a lifted busy fault lets the held command be answered
    return ok;
}

void SimPtyPort::ReadMaster()
{
    char buf[4096];
    const ssize_t n = ::read(mMaster, buf, sizeof buf);
    if (n <= 0)
        return;
    const QByteArray bytes(buf, int(n));
    if (mLeaving)
        return;
    ReportLineSettings();
    const qint64 now = SimDeadlines::NowUs();
    if (mBaud <= 0) {
        Process(bytes, now);
        return;
    }
    // The module works out its answer at once and the answer alone waits: one wake-up an
    // exchange, when the answer has crossed the line after the command and the turnaround.
    // A second wake-up at the end of the command would add its latency to every exchange.
    const qint64 done = qMax(now, mInFreeAtUs) + LineTimeUs(bytes.size());
    mInFreeAtUs = done;
    Process(bytes, done);
}

void SimPtyPort::ReportLineSettings()
{
    // The master reads the terminal's settings as the host left them. A pseudo-terminal clears
    // the parity enable whatever the host asked, but keeps which parity it asked for.
    termios t;
    if (tcgetattr(mMaster, &t) != 0)
        return;
    struct Rate
    {
        speed_t code;
        int baud;
    };
    static const Rate kRates[] = {{B1200, 1200},     {B2400, 2400},     {B4800, 4800},    {B9600, 9600},
                                  {B19200, 19200},   {B38400, 38400},   {B57600, 57600},  {B115200, 115200},
                                  {B230400, 230400}, {B460800, 460800}, {B921600, 921600}};
    int baud = 0;
    for (const Rate& rate : kRates)
        if (cfgetospeed(&t) == rate.code)
            baud = rate.baud;
    const tcflag_t size = t.c_cflag & CSIZE;
    const int bits = size == CS5 ? 5 : size == CS6 ? 6 : size == CS7 ? 7 : 8;
    const QString line =
            QStringLiteral("%1 baud, %2 data bits, %3 parity, %4")
                    .arg(baud)
                    .arg(bits)
                    .arg((t.c_cflag & PARODD) ? QStringLiteral("odd") : QStringLiteral("even or no"))
                    .arg((t.c_cflag & CSTOPB) ? QStringLiteral("2 stop bits") : QStringLiteral("1 stop bit"));
    if (line == mLineSeen)
        return;
    mLineSeen = line;
    fprintf(stderr, "calvane-sim: %s line settings: %s\n", qPrintable(mLink), qPrintable(line));
    fflush(stderr);
}

void SimPtyPort::HostClosed()
{
    // Which host closed does not matter: only the last one can have held exclusive use.
    char events[4096];
    while (::read(mCloseWatch, events, sizeof events) > 0)
        continue;
    if (mSlave >= 0)
        ::ioctl(mSlave, TIOCNXCL);
}

void SimPtyPort::Process(const QByteArray& bytes, qint64 arrivedUs)
{
    if (mTrace)
        mTrace->FromHost(mLink, bytes);
    const QByteArray answer = mModule.Receive(bytes);
    if (!answer.isEmpty())
        Send(answer, arrivedUs);
    mQuiet->start();
    AfterAnswer();
}

void SimPtyPort::LineQuiet()
{
    if (!IsPresent() || mLeaving)
        return;
    const QByteArray more = mModule.LineIdle();
    if (more.isEmpty())
        return;
    Send(more, SimDeadlines::NowUs());
    mQuiet->start();
    AfterAnswer();
}

void SimPtyPort::Send(const QByteArray& bytes, qint64 sinceUs)
{
    auto write = [this](const QByteArray& b) {
        if (mMaster < 0)
            return;
        if (mTrace)
            mTrace->ToHost(mLink, b);
        int at = 0, waits = 0;
        while (at < b.size()) {
            const ssize_t n = ::write(mMaster, b.constData() + at, size_t(b.size() - at));
            if (n > 0) {
                at += int(n);
            } else if (n < 0 && errno == EAGAIN && waits++ < kMaxWaits) {
                usleep(1000);  // a host that reads drains the terminal within milliseconds
            } else {
                break;  // nobody reads: the bytes go nowhere, as on a real line
            }
        }
    };
    if (mBaud <= 0 && mTurnaroundUs <= 0) {
        write(bytes);
        return;
    }
    // The whole answer goes to the terminal when its last byte would have arrived: the host
    // reads it no earlier than over a real line, and one write costs less than one per byte.
    const qint64 ready = qMax(sinceUs + mTurnaroundUs, mOutFreeAtUs) + LineTimeUs(bytes.size());
    mOutFreeAtUs = ready;
    const int generation = mGeneration;
    mDeadlines->At(ready, [this, bytes, generation, write] {
        if (generation == mGeneration)
            write(bytes);
    });
}

void SimPtyPort::ReportNotes()
{
    for (const QString& note : mModule.TakeNotes())
        fprintf(stderr, "calvane-sim: %s: %s\n", qPrintable(mLink), qPrintable(note));
    fflush(stderr);
}

void SimPtyPort::AfterAnswer()
{
    ReportNotes();
    if (mModule.TakeUnplugRequest()) {
        Unplug();
        return;
    }
    if (!mModule.TakeResetRequest())
        return;
    mLeaving = true;
    const qint64 now = SimDeadlines::NowUs();
    const qint64 lingerMs = (qMax<qint64>(0, mOutFreeAtUs - now) + kUsPerMs - 1) / kUsPerMs + kResetLingerMs;
    const int generation = mGeneration;
    QTimer::singleShot(int(lingerMs), this, [this, generation] {
        if (generation != mGeneration)
            return;
        Close();
        QTimer::singleShot(mModule.RebootDelayMs(), this, [this] {
            if (!mUnplugged)
                Plug();
        });
    });
}
