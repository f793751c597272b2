#ifndef SIM_REPLAY_H
#define SIM_REPLAY_H

#include "sim_replay_peer.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

// A recorded session, read from a trace in the format both the simulator and the program
// write (time stamp, port, H>M, M>H or --, bytes in hex), split into one player per port.
// Either side's trace will do: consecutive lines of one direction are joined, so it does not
// matter in what pieces the bytes were read.
class SimReplay
{
public:
    bool Load(const QString& path, QString* error);

    QStringList Ports() const;  // in name order
    SimReplayPeer& Peer(const QString& port) { return *mPeers.at(port); }

    // Every exchange played and none refused.
    bool Succeeded() const;
    // One line a port: played and recorded exchanges, and the first mismatch.
    QStringList Summary() const;

private:
    std::map<QString, std::unique_ptr<SimReplayPeer>> mPeers;
};

#endif
