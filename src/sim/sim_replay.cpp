#include "sim_replay.h"

#include <QFile>
#include <QMap>

namespace {

// A line: date, time, port, direction, then the bytes.
const int kDirectionField = 3;
const int kFirstByteField = 4;
// A command frame states its total length in bytes 1 and 2.
const int kFrameLengthEnd = 3;

// The host's bytes up to an answer, one exchange a frame: only the last frame was answered.
// Frames are cut by their length field; bytes that state no usable length stay together.
void AddExchanges(QList<SimReplayPeer::Exchange>& exchanges, QByteArray bytes)
{
    while (!bytes.isEmpty()) {
        int length = bytes.size();
        if (length >= kFrameLengthEnd) {
            const int stated = (quint8(bytes[1]) << 8) | quint8(bytes[2]);
            if (stated >= kFrameLengthEnd && stated < length)
                length = stated;
        }
        SimReplayPeer::Exchange exchange;
        exchange.host = bytes.left(length);
        exchanges.append(exchange);
        bytes.remove(0, length);
    }
}

}  // namespace

bool SimReplay::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    QMap<QString, QList<SimReplayPeer::Exchange>> sessions;
    QMap<QString, QByteArray> hostBytes;  // sent since the port's last answer
    int lineNumber = 0;
    while (!file.atEnd()) {
        ++lineNumber;
        const QStringList fields = QString::fromUtf8(file.readLine()).simplified().split(QLatin1Char(' '));
        if (fields.size() <= kDirectionField)
            continue;
        const QString& port = fields[2];
        QList<SimReplayPeer::Exchange>& exchanges = sessions[port];  // a port with notes only is listed too
        const QString& direction = fields[kDirectionField];
        if (direction == QLatin1String("--"))
            continue;
        const bool fromHost = direction == QLatin1String("H>M");
        if (!fromHost && direction != QLatin1String("M>H")) {
            if (error)
                *error = QStringLiteral("%1:%2: neither H>M, M>H nor --").arg(path).arg(lineNumber);
            return false;
        }
        const QByteArray bytes = QByteArray::fromHex(fields.mid(kFirstByteField).join(QString()).toLatin1());
        if (fromHost) {
            hostBytes[port] += bytes;
            continue;
        }
        // An answer before any host bytes (stale input the host threw away) answers nothing.
        if (!hostBytes[port].isEmpty())
            AddExchanges(exchanges, hostBytes.take(port));
        if (!exchanges.isEmpty())
            exchanges.last().module += bytes;
    }
    for (auto it = hostBytes.begin(); it != hostBytes.end(); ++it)
        AddExchanges(sessions[it.key()], it.value());
    mPeers.clear();
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it)
        mPeers[it.key()] = std::make_unique<SimReplayPeer>(it.key(), it.value());
    if (mPeers.empty() && error)
        *error = QStringLiteral("%1 holds no frames").arg(path);
    return !mPeers.empty();
}

QStringList SimReplay::Ports() const
{
    QStringList ports;
    for (const auto& peer : mPeers)
        ports << peer.first;
    return ports;
}

bool SimReplay::Succeeded() const
{
    for (const auto& peer : mPeers)
        if (peer.second->Mismatches() > 0 || peer.second->Played() < peer.second->Total())
            return false;
    return true;
}

QStringList SimReplay::Summary() const
{
    QStringList lines;
    for (const auto& peer : mPeers) {
        const SimReplayPeer& p = *peer.second;
        QString line = QStringLiteral("%1: %2 of %3 exchanges played").arg(peer.first).arg(p.Played()).arg(p.Total());
        if (p.Mismatches() > 0)
            line += QStringLiteral(", %1 refused; first: %2").arg(p.Mismatches()).arg(p.FirstMismatch());
        lines << line;
    }
    return lines;
}
