#ifndef UPDATE_HOST_IF_H
#define UPDATE_HOST_IF_H

#include <QString>

class CCmdEngine;
class CSerialIF;

// What only the program that runs an update can do with the connection. Called on the thread
// that runs the step; each call returns when its work is done (the window marshals it to its
// interface thread and waits).
class CUpdateHostIF
{
public:
    virtual ~CUpdateHostIF() {}

    // After the reset: close the port and clear the engine's connected flag, so that the
    // rebooted module can be found again.
    virtual void DisconnectModule(CCmdEngine& engine, CSerialIF& serial) = 0;
    // Asked every look while the rebooted module is awaited: true once the engine is connected
    // again to the module with this serial number (the host finds it and reopens its port).
    virtual bool ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) = 0;
    // The clean-up's discovery, which leaves the engine connected to the updated module when it
    // is there; the clean-up then waits for the engine's connected flag.
    virtual void StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) = 0;
    // Asked every look after the clean-up's discovery until it holds or the wait is over. By
    // default the engine's connected flag, which the window's discovery sets; a host that
    // finds the module itself may look for it again here.
    virtual bool FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber);
    // How long the waits for the module sleep between two of the looks above. A look that only
    // asks what the host already knows (the window's discovery finds the module) is cheap and
    // may come often, so that the update goes on as soon as the module is back; a host whose
    // looks walk the ports is asked less often.
    virtual unsigned long LookIntervalMs() const { return kQuickLookIntervalMs; }

    static constexpr unsigned long kQuickLookIntervalMs = 20;
};

#endif
