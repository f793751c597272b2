/*
 * Plays back recorded answers: Receive collects host bytes, compares them with the next exchange
 * and returns its answer on a full match. mNext is the only cursor, moved by a match or by Boot,
 * and mHeld keeps the bytes not yet matched. Mismatch counts a refusal and empties mHeld without
 * moving the cursor, so the host can still send the expected bytes afterwards.
 */
#include "sim_replay_peer.h"

namespace {

const quint8 kResetCommand = 0xA0;
const quint8 kResetResponse = 0xE0;
const int kStatusOffset = 3;

bool IsResetAnswered(const SimReplayPeer::Exchange& exchange)
{
    // A reset answered with a nonzero status must not cause a reboot, and an answer too short to
    // hold the status does not count.
    return !exchange.host.isEmpty() && quint8(exchange.host[0]) == kResetCommand &&
           exchange.module.size() > kStatusOffset && quint8(exchange.module[0]) == kResetResponse &&
           exchange.module[kStatusOffset] == 0;
}

}  // namespace

SimReplayPeer::SimReplayPeer(const QString& port, const QList<Exchange>& exchanges)
    : mPort(port),
      mExchanges(exchanges)
{}

int SimReplayPeer::RebootDelayMs() const
{
    return mRebootDelayMs;
}

void SimReplayPeer::SetRebootDelayMs(int delayMs)
{
    mRebootDelayMs = delayMs;
}

QByteArray SimReplayPeer::Receive(const QByteArray& fromHost)
{
    mHeld += fromHost;
    QByteArray answer;
    // One call may complete several exchanges or none; answers gathered before a mismatch are
    // still returned.
    while (!mHeld.isEmpty()) {
        if (mNext >= mExchanges.size()) {
            Mismatch(QByteArray());
            return answer;
        }
        const Exchange& exchange = mExchanges[mNext];
        if (mHeld.size() < exchange.host.size()) {
            if (!exchange.host.startsWith(mHeld))
                Mismatch(exchange.host);
            return answer;  // the rest of the frame is still on its way
        }
        if (!mHeld.startsWith(exchange.host)) {
            Mismatch(exchange.host);
            return answer;
        }
        mHeld.remove(0, exchange.host.size());
        answer += exchange.module;
        if (IsResetAnswered(exchange))
            mResetRequest = true;
        ++mNext;
    }
    return answer;
}

bool SimReplayPeer::TakeResetRequest()
{
    // Reading clears the flag, so one answered reset is reported once.
    const bool request = mResetRequest;
    mResetRequest = false;
    return request;
}

void SimReplayPeer::Boot()
{
    mHeld.clear();
    // The exchanges skipped here count as played, since Played returns mNext.
    while (mNext < mExchanges.size() && mExchanges[mNext].module.isEmpty())
        ++mNext;
}

bool SimReplayPeer::Control(const QString&, QString* error)
{
    if (error)
        *error = QStringLiteral("%1 plays a recording and takes no commands but plug and unplug").arg(mPort);
    return false;
}

void SimReplayPeer::Mismatch(const QByteArray& expected)
{
    // The text quotes mHeld, so it has to be built before the clear below.
    if (++mMismatches == 1) {
        mFirstMismatch =
                QStringLiteral("%1: exchange %2 of %3: expected %4, the host sent %5")
                        .arg(mPort)
                        .arg(mNext + 1)
                        .arg(mExchanges.size())
                        .arg(expected.isEmpty() ? QStringLiteral("nothing") : QString::fromLatin1(expected.toHex(' ')),
                             QString::fromLatin1(mHeld.toHex(' ')));
    }
    mHeld.clear();
}
