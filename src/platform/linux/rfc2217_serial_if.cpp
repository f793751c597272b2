/*
 * Carries a serial byte stream over a TCP connection to an RFC 2217 server. Connect opens the
 * socket, and SetLine must see the line settings confirmed before the open succeeds. Incoming
 * bytes go through Fill to Parse, which puts data into mData for StreamIn and settings answers
 * into mAnswerList for SetLine. StreamOut doubles the Telnet escape byte and sends through
 * SendRaw. When the server ends the connection, Fill sets mReconnect, and the next StreamOut
 * connects again before it sends.
 */
#include "rfc2217_serial_if.h"

#include <cerrno>
#include <cstring>
#include <initializer_list>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDebug>
#include <QRegularExpression>

#include "serial_time_scale.h"

namespace {

// Telnet (RFC 854) and its COM-PORT-OPTION (RFC 2217).
const unsigned char kIac = 255;
const unsigned char kDont = 254;
const unsigned char kDo = 253;
const unsigned char kWont = 252;
const unsigned char kWill = 251;
const unsigned char kSb = 250;
const unsigned char kSe = 240;
const unsigned char kBinary = 0;
const unsigned char kSuppressGoAhead = 3;
const unsigned char kComPortOption = 44;
const unsigned char kSetBaudRate = 1;
const unsigned char kSetDataSize = 2;
const unsigned char kSetParity = 3;
const unsigned char kSetStopSize = 4;
const unsigned char kSetControl = 5;
// The server answers a client's command with the command's number plus this.
const unsigned char kServerOffset = 100;
const unsigned char kDataBits = 8;
const unsigned char kParityOdd = 2;
const unsigned char kOneStopBit = 1;
const unsigned char kNoFlowControl = 1;

QByteArray Bytes(std::initializer_list<unsigned char> bytes)
{
    QByteArray out;
    for (const unsigned char b : bytes)
        out += char(b);
    return out;
}

// Telnet reads 255 as the start of a command, so a data byte of 255 goes out twice: 1, 255, 2
// becomes 1, 255, 255, 2.
QByteArray Escaped(const QByteArray& bytes)
{
    QByteArray out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        out += c;
        if (static_cast<unsigned char>(c) == kIac)
            out += c;
    }
    return out;
}

QByteArray ComPort(unsigned char command, const QByteArray& value)
{
    QByteArray frame;
    frame += char(kIac);
    frame += char(kSb);
    frame += char(kComPortOption);
    frame += char(command);
    // Only the value is escaped; the framing bytes around it must stay single to be read as
    // commands.
    frame += Escaped(value);
    frame += char(kIac);
    frame += char(kSe);
    return frame;
}

QByteArray Option(unsigned char command, unsigned char option)
{
    return Bytes({kIac, command, option});
}

}  // namespace

Rfc2217SerialIF::Rfc2217SerialIF(const QString& url)
    : mUrl(url)
{}

Rfc2217SerialIF::~Rfc2217SerialIF()
{
    Drop();
}

bool Rfc2217SerialIF::IsRemoteUrl(const QString& path)
{
    return path.startsWith(QLatin1String("rfc2217://"));
}

bool Rfc2217SerialIF::ParseUrl(const QString& url, QByteArray* host, QByteArray* port)
{
    static const QRegularExpression kUrl(QStringLiteral("^rfc2217://(\\[[^\\]]+\\]|[^:/\\[\\]]+):([0-9]{1,5})/?$"));
    const QRegularExpressionMatch match = kUrl.match(url);
    if (!match.hasMatch())
        return false;
    // Brackets let a host contain colons and are taken off for getaddrinfo: [abc] has 5
    // characters, so mid(1, 3) gives abc.
    QString name = match.captured(1);
    if (name.startsWith(QLatin1Char('[')))
        name = name.mid(1, name.size() - 2);
    *host = name.toUtf8();
    *port = match.captured(2).toUtf8();
    return true;
}

bool Rfc2217SerialIF::Connect()
{
    Drop();
    QByteArray host, port;
    if (!ParseUrl(mUrl, &host, &port)) {
        mLastOpenError = EINVAL;
        return false;
    }
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found) {
        mLastOpenError = EHOSTUNREACH;
        return false;
    }
    // Stands if no socket can be created for any address; otherwise the last address that failed
    // leaves its own error here.
    mLastOpenError = ECONNREFUSED;
    for (addrinfo* a = found; a && mFd < 0; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
            mLastOpenError = errno;
            ::close(fd);
            continue;
        }
        // The socket is non-blocking, so connect may still be under way. Writable means it has
        // finished, well or badly, and SO_ERROR tells which; error is still 0 after a time-out.
        // Each address gets the full time limit.
        pollfd ready{fd, POLLOUT, 0};
        int error = 0;
        socklen_t length = sizeof error;
        if (::poll(&ready, 1, kConnectTimeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 ||
            error != 0) {
            mLastOpenError = error ? error : ETIMEDOUT;
            ::close(fd);
            continue;
        }
        mFd = fd;
    }
    ::freeaddrinfo(found);
    if (mFd < 0)
        return false;
    // A connection lost in the middle of a command leaves the parser there. Clearing mConfirmed
    // lets Subnegotiation collect answers again.
    mState = kInData;
    mData.clear();
    mAnswerList.clear();
    mConfirmed.clear();
    mComPortRefused = false;
    if (!SetLine()) {
        qWarning("%s: the server did not set the line to 38400 8O1", qPrintable(mUrl));
        Drop();
        mLastOpenError = EPROTO;
        return false;
    }
    mLastOpenError = 0;
    return true;
}

bool Rfc2217SerialIF::SetLine()
{
    // The rate goes out as four bytes, highest first: 38400 is 0x9600, sent as 0, 0, 150, 0.
    const QByteArray baud =
            Bytes({static_cast<unsigned char>(kBaud >> 24), static_cast<unsigned char>((kBaud >> 16) & 0xFF),
                   static_cast<unsigned char>((kBaud >> 8) & 0xFF), static_cast<unsigned char>(kBaud & 0xFF)});
    const QByteArray request = Option(kWill, kComPortOption) + Option(kWill, kBinary) + Option(kDo, kBinary) +
                               Option(kWill, kSuppressGoAhead) + Option(kDo, kSuppressGoAhead) +
                               ComPort(kSetBaudRate, baud) + ComPort(kSetDataSize, QByteArray(1, char(kDataBits))) +
                               ComPort(kSetParity, QByteArray(1, char(kParityOdd))) +
                               ComPort(kSetStopSize, QByteArray(1, char(kOneStopBit))) +
                               ComPort(kSetControl, QByteArray(1, char(kNoFlowControl)));
    if (!SendRaw(request))
        return false;
    // Every setting confirmed, with the value asked for.
    const QList<QByteArray> wanted{
            Bytes({kSetBaudRate + kServerOffset}) + baud, Bytes({kSetDataSize + kServerOffset, kDataBits}),
            Bytes({kSetParity + kServerOffset, kParityOdd}), Bytes({kSetStopSize + kServerOffset, kOneStopBit}),
            Bytes({kSetControl + kServerOffset, kNoFlowControl})};
    // Answers may come in any order, so the whole list is checked after each Fill. A server that
    // reports another value than the one asked for never matches, and the wait runs into the
    // deadline.
    const QDeadlineTimer deadline(kNegotiationTimeoutMs);
    for (;;) {
        bool all = true;
        for (const QByteArray& answer : wanted)
            all = all && mAnswerList.contains(answer);
        if (all)
            break;
        // Fill also returns true when nothing came, so the deadline has to end the loop. The
        // minimum of 1 ms keeps poll from returning at once when the remaining time rounds down to
        // 0.
        if (mComPortRefused || deadline.hasExpired() || !Fill(int(qMax<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    // From here on Subnegotiation ignores answers, so mAnswerList stops growing.
    mConfirmed = QStringLiteral("%1 baud, 8 data bits, odd parity, 1 stop bit").arg(kBaud);
    return true;
}

void Rfc2217SerialIF::Drop()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

bool Rfc2217SerialIF::OpenSerialPort(int index)
{
    CloseSerialPort();
    if (index != 0) {
        mLastOpenError = ENOENT;
        return false;
    }
    return Connect();
}

int Rfc2217SerialIF::CloseSerialPort()
{
    // Without this, a write after a deliberate close could open the connection again.
    mReconnect = false;
    Drop();
    mData.clear();
    return 0;
}

int Rfc2217SerialIF::ReadTimeoutMs()
{
    return CSerialTimeScale::Scaled(kReadTimeoutMs);
}

// The deadline covers all the bytes together, not each send. When the result is false, part of
// them may already have gone out.
bool Rfc2217SerialIF::SendRaw(const QByteArray& bytes)
{
    int sent = 0;
    const QDeadlineTimer deadline(ReadTimeoutMs());
    while (sent < bytes.size() && mFd >= 0) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process.
        const ssize_t n = ::send(mFd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        pollfd ready{mFd, POLLOUT, 0};
        if (deadline.hasExpired() || ::poll(&ready, 1, int(qMax<qint64>(1, deadline.remainingTime()))) < 0)
            return false;
    }
    return sent == bytes.size();
}

// True means the connection is still usable, not that data came: a time-out or an interrupted wait
// returns true as well. Callers look at mData or mAnswerList to see what arrived.
bool Rfc2217SerialIF::Fill(int timeoutMs)
{
    if (mFd < 0)
        return false;
    pollfd ready{mFd, POLLIN, 0};
    const int polled = ::poll(&ready, 1, timeoutMs);
    if (polled <= 0)
        return polled == 0 || errno == EINTR;
    unsigned char bytes[4096];
    const ssize_t n = ::recv(mFd, bytes, sizeof bytes, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // The server dropped the line: the converter's device went away, at its reset.
        Drop();
        mReconnect = true;
        return false;
    }
    for (ssize_t i = 0; i < n; ++i)
        Parse(bytes[i]);
    return true;
}

// The state lives in members because a command may be split between two recv calls. As an example,
// 65, 255, 255, 66 in the data state adds 65, 255, 66 to mData.
void Rfc2217SerialIF::Parse(unsigned char byte)
{
    switch (mState) {
    case kInData:
        if (byte == kIac)
            mState = kAfterIac;
        else
            mData += char(byte);
        break;
    case kAfterIac:
        // Set first, so that a command without an option or payload is dropped here and the next
        // byte is data again.
        mState = kInData;
        if (byte == kIac) {
            mData += char(kIac);
        } else if (byte == kSb) {
            mSub.clear();
            mState = kInSub;
        } else if (byte >= kWill && byte <= kDont) {
            mPendingCommand = byte;
            mState = kInOption;
        }
        break;
    case kInOption:
        mState = kInData;
        Command(mPendingCommand, byte);
        break;
    case kInSub:
        if (byte == kIac)
            mState = kInSubAfterIac;
        else
            mSub += char(byte);
        break;
    case kInSubAfterIac:
        // A doubled 255 is one payload byte; any other byte after 255 ends the payload.
        if (byte == kIac) {
            mSub += char(kIac);
            mState = kInSub;
        } else {
            mState = kInData;
            Subnegotiation(mSub);
        }
        break;
    }
}

// A refused COM-PORT-OPTION is noted so that SetLine can give up before its deadline. A request
// for a foreign option gets the matching refusal: DO 1 is answered with WONT 1, WILL 1 with DONT
// 1.
void Rfc2217SerialIF::Command(unsigned char command, unsigned char option)
{
    const bool ours = option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
    if (command == kDont && option == kComPortOption) {
        mComPortRefused = true;
        return;
    }
    // What we asked for ourselves needs no answer; anything else is declined.
    if (ours)
        return;
    if (command == kDo)
        SendRaw(Option(kWont, option));
    else if (command == kWill)
        SendRaw(Option(kDont, option));
}

// Drops the option byte so that the rest compares directly with SetLine's list: 44, 103, 2 is
// stored as 103, 2, odd parity confirmed.
void Rfc2217SerialIF::Subnegotiation(const QByteArray& payload)
{
    // Only the answers to the line settings are looked at; the server's notices of line and
    // modem state, and the answers to purges, are not.
    if (mConfirmed.isEmpty() && payload.size() >= 2 && static_cast<unsigned char>(payload[0]) == kComPortOption)
        mAnswerList << payload.mid(1);
}

int Rfc2217SerialIF::StreamIn(unsigned char* buffer, unsigned int count)
{
    // What has come once the line has been silent for a read time-out, as on a local port.
    const int silenceMs = ReadTimeoutMs();
    // Each Fill starts a new silence period, so a read may last longer than one time-out. The size
    // is compared because Fill returns true on a time-out too. If the connection drops, the bytes
    // already in mData are still handed over.
    while (static_cast<unsigned int>(mData.size()) < count) {
        const int before = int(mData.size());
        if (!Fill(silenceMs) || mData.size() == before)
            break;
    }
    // Surplus bytes wait for the next read: with 6 buffered and a count of 4, 4 are returned and 2
    // stay.
    const unsigned int got = qMin(count, static_cast<unsigned int>(mData.size()));
    std::memcpy(buffer, mData.constData(), got);
    mData.remove(0, int(got));
    return static_cast<int>(got);
}

int Rfc2217SerialIF::StreamOut(const unsigned char* buffer, unsigned int count)
{
    // The module is back after its reset, on a device the server opens afresh.
    if (mFd < 0 && mReconnect && !Connect())
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(buffer), int(count));
    // The result counts the caller's bytes, without the doubled 255s, and is either count or 0.
    return SendRaw(Escaped(bytes)) ? static_cast<int>(count) : 0;
}

int Rfc2217SerialIF::FlushInput()
{
    // What has come so far. Not the server's buffer (PURGE-DATA): a server may carry the purge
    // out after the command that follows it, and throw away the module's answer to it.
    while (mFd >= 0 && Fill(0) && !mData.isEmpty())
        mData.clear();
    // Needed when the loop did not clear mData itself: the connection is closed, or Fill has just
    // failed with older bytes still buffered.
    mData.clear();
    return 0;
}
