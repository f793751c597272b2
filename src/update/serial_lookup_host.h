#ifndef SERIAL_LOOKUP_HOST_H
#define SERIAL_LOOKUP_HOST_H

#include <functional>

#include "update_host_if.h"

// A host for programs without a device list (the command line): it finds the rebooted module
// itself, by walking the serial link's ports and asking each for its serial number, and
// connects the engine to the one that carries the update's serial number. Stateless, so one
// object may serve every converter's sequence, each on its own thread with its own engine and
// serial link.
class CSerialLookupHost : public CUpdateHostIF
{
public:
    // Ports for which it returns false are never opened: those that another converter's
    // sequence holds, say. None set: every port is tried.
    using PortFilter = std::function<bool(int port)>;
    void SetPortFilter(PortFilter filter) { mFilter = std::move(filter); }

    void DisconnectModule(CCmdEngine& engine, CSerialIF& serial) override;
    bool ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    void StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    // A module that was not there for the final discovery is looked for again on every look.
    bool FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    // Each look opens and probes every port that may be the module's.
    unsigned long LookIntervalMs() const override { return kPortWalkIntervalMs; }
    static constexpr unsigned long kPortWalkIntervalMs = 100;

    // Opens the port whose module has this serial number and connects the engine to it; false
    // (the link closed) when no port has it or the connection fails.
    bool ConnectBySerialNumber(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) const;

private:
    PortFilter mFilter;
};

#endif
