#ifndef SERIAL_LOOKUP_HOST_H
#define SERIAL_LOOKUP_HOST_H

#include <functional>

#include <QString>

#include "update_host_if.h"

// A host for programs without a device list (the command line): it finds the rebooted module
// itself, by walking the serial link's ports and asking each for its serial number, and
// connects the engine to the one that carries the update's serial number. One object per
// converter's sequence, each on its own thread with its own engine and serial link.
//
// A serial number that cannot tell the module apart (empty, all zero, never written, or shared
// with another converter of the same run) is no way to find it: then the module is looked for
// on the port it was updated on, which a rebooting converter's device node or link keeps.
//
// The converters of one program run their sequences side by side, each with its own link. Two of
// them must never have the same port open at once: a terminal's settings belong to the device,
// not to the descriptor, so the one that closes first puts back what it found and leaves the
// other's read without its time-out, waiting for ever on a silent port. Every host of the program
// therefore claims a port before it opens one, keeps its own module's port claimed, and skips a
// port another holds.
class CSerialLookupHost : public CUpdateHostIF
{
public:
    CSerialLookupHost() = default;
    ~CSerialLookupHost() override;
    CSerialLookupHost(const CSerialLookupHost&) = delete;
    CSerialLookupHost& operator=(const CSerialLookupHost&) = delete;

    // Ports for which it returns false are never opened: those that another converter's
    // sequence holds, say. None set: every port is tried.
    using PortFilter = std::function<bool(int port)>;
    void SetPortFilter(PortFilter filter) { mFilter = std::move(filter); }
    // The path of a port of the link's last query.
    using PortPathOf = std::function<QString(int port)>;
    // The port the module was on, for finding it again when its serial number cannot; claimed
    // from here on.
    void SetHomePort(const QString& path, PortPathOf pathOf);
    // Claims a port for this program's host (false: another holds it) and gives it back.
    static bool ClaimPort(const QString& path);
    static void ReleasePort(const QString& path);
    // Finds the module by its port even when its serial number looks usable (another
    // converter of the run carries the same one).
    void SetMatchByPort(bool byPort) { mForceByPort = byPort; }
    // Whether a module with this serial number is looked for by its port.
    bool MatchesByPort(const QString& serialNumber) const;
    // A serial number that names no module: empty, all zero bytes or an unset field.
    static bool CannotIdentify(const QString& serialNumber);

    void DisconnectModule(CCmdEngine& engine, CSerialIF& serial) override;
    bool ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    void StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    // A module that was not there for the final discovery is looked for again on every look.
    bool FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) override;
    // Each look opens and probes every port that may be the module's.
    unsigned long LookIntervalMs() const override { return kPortWalkIntervalMs; }
    static constexpr unsigned long kPortWalkIntervalMs = 100;

    // Opens the port of the module with this serial number (or its home port, see above) and
    // connects the engine to it; false (the link closed) when no port has it or the connection
    // fails. A module that connects without a readable configuration counts as found: the
    // update's configure step writes its header, as the window's does.
    bool ConnectBySerialNumber(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) const;

private:
    bool ConnectOpenPort(CCmdEngine& engine) const;
    bool ConnectByPort(CCmdEngine& engine, CSerialIF& serial) const;
    // Opens a port of the last query once it is claimed; false (and nothing held) otherwise.
    bool OpenClaimed(CSerialIF& serial, int port, QString* path) const;
    // After a look at a port: the one the module was found on stays claimed, any other is
    // given back.
    void Settle(const QString& path, bool found) const;

    PortFilter mFilter;
    QString mHomePath;
    PortPathOf mPathOf;
    bool mForceByPort = false;
    mutable QString mHeld;  // the claimed port of this host's module
};

#endif
