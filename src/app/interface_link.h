#ifndef INTERFACE_LINK_H
#define INTERFACE_LINK_H

#include <QObject>

#include "serial_if.h"

// The window's serial link, passed through to the transport, with one rule for the interface
// thread: a converter that stops answering may hold it for one read time-out, or one stalled
// write, per turn of the event loop. A connection or a full refresh is a dozen exchanges in one
// call; against a silent converter each would wait out its own time-out and the window would
// freeze for seconds. After the first stall the rest of that call fails at once, as it would
// have after waiting, and the next turn talks to the converter again.
// Workers (discovery, update steps) are passed through untouched: their waits hold no window.
class InterfaceLink : public CSerialIF
{
public:
    explicit InterfaceLink(QObject& owner)
        : mOwner(owner)
    {}

    // The transport; set once the services object that owns it exists.
    void SetTransport(CSerialIF* transport) { mTransport = transport; }
    // True between a stall on the interface thread and the next turn of its event loop.
    bool IsHeld() const { return mHeld; }

    void QuerySerialPorts() override { mTransport->QuerySerialPorts(); }
    bool OpenSerialPort(int index) override { return mTransport->OpenSerialPort(index); }
    int CloseSerialPort() override { return mTransport->CloseSerialPort(); }
    bool IsOpen() const override { return mTransport->IsOpen(); }
    int GetSerialPortCount() const override { return mTransport->GetSerialPortCount(); }
    int StreamIn(unsigned char* buffer, unsigned int count) override;
    int StreamOut(const unsigned char* buffer, unsigned int count) override;
    int FlushInput() override { return mTransport->FlushInput(); }
    int LastOpenError() const override { return mTransport->LastOpenError(); }
    QString LastOpenHolder() const override { return mTransport->LastOpenHolder(); }
    CSerialIF* NewLink() const override { return mTransport->NewLink(); }

    // A transfer that came back short after holding the thread this long waited for a converter
    // that did not answer (or take data); a short one that came back at once (a pulled plug, an
    // in-process simulator) is left alone. Well below the 500 ms read time-out.
    static constexpr int kStallMs = 200;

private:
    bool OnInterfaceThread() const;
    void NoteTransfer(qint64 heldMs, int done, unsigned int count);

    QObject& mOwner;
    CSerialIF* mTransport = nullptr;
    bool mHeld = false;
};

#endif
