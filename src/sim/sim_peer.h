#ifndef SIM_PEER_H
#define SIM_PEER_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a transport needs of the module side of a line: a simulated module, or a recorded
// session played back.
class SimPeer
{
public:
    virtual ~SimPeer() {}

    virtual int RebootDelayMs() const = 0;
    virtual int PaceBaud() const = 0;  // 0: the transport's own pacing
    virtual int PaceTurnaroundMs() const = 0;

    // Bytes from the host; returns what the module answers at once (possibly nothing).
    virtual QByteArray Receive(const QByteArray& fromHost) = 0;
    // The line has been quiet for a while; returns what the module sends then.
    virtual QByteArray LineIdle() = 0;
    // True once after the module answered a reset, or pulled its plug.
    virtual bool TakeResetRequest() = 0;
    virtual bool TakeUnplugRequest() = 0;
    virtual void Boot() = 0;  // power-on after a reset or a plug
    // What the transport should report since the last call (an armed fault reached).
    virtual QStringList TakeNotes() { return QStringList(); }
    // The control channel's words for this module; false with a message when not understood.
    virtual bool Control(const QString& words, QString* error) = 0;
};

#endif
