#ifndef SIM_REPLAY_PEER_H
#define SIM_REPLAY_PEER_H

#include "sim_peer.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The module side of one port of a recorded session. Each exchange is what the host sent,
// then what the module answered; the host must send the recorded bytes in order, and gets the
// recorded answer once it has. Bytes that differ are a mismatch: nothing is answered, as a
// module that does not understand, and the first mismatch is kept for the summary. Frames the
// module did not answer are exchanges without an answer.
class SimReplayPeer : public SimPeer
{
public:
    struct Exchange
    {
        QByteArray host;
        QByteArray module;
    };

    // As long as a factory module stays away after a reset.
    static constexpr int kDefaultRebootDelayMs = 1500;

    SimReplayPeer(const QString& port, const QList<Exchange>& exchanges);

    int RebootDelayMs() const override;
    // The recorded module may have come back sooner; a replay that waits no longer than it did
    // plays back the same exchanges.
    void SetRebootDelayMs(int delayMs);
    int PaceBaud() const override { return 0; }
    int PaceTurnaroundMs() const override { return 0; }
    QByteArray Receive(const QByteArray& fromHost) override;
    QByteArray LineIdle() override { return QByteArray(); }
    bool TakeResetRequest() override;
    bool TakeUnplugRequest() override { return false; }
    // Back from a reset: what the host sent while the module was away went unanswered, and
    // how often it asked depends on timing, so those exchanges are passed over.
    void Boot() override;
    bool Control(const QString& words, QString* error) override;

    int Played() const { return mNext; }
    int Total() const { return mExchanges.size(); }
    int Mismatches() const { return mMismatches; }
    QString FirstMismatch() const { return mFirstMismatch; }

private:
    void Mismatch(const QByteArray& expected);

    QString mPort;
    QList<Exchange> mExchanges;
    int mNext = 0;
    int mRebootDelayMs = kDefaultRebootDelayMs;
    QByteArray mHeld;  // host bytes of the current exchange received so far
    bool mResetRequest = false;
    int mMismatches = 0;
    QString mFirstMismatch;
};

#endif
