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
};

#endif
