/*
 * Finds an update's module among the serial ports and connects the engine to it.
 * ConnectBySerialNumber refreshes the port list, then either goes to the home port or walks the
 * ports; both ways claim, open and probe a port, close it on failure and finish with Settle. The
 * claims are one set for the whole process behind a mutex, while mHeld remembers between looks
 * which claim is this host's own, until the destructor gives it back.
 */
#include "serial_lookup_host.h"

#include <QMutex>
#include <QSet>

#include "app_if.h"
#include "cmd_engine.h"
#include "serial_if.h"

namespace {

QMutex sClaimMutex;
QSet<QString> sClaimed;

}  // namespace

bool CSerialLookupHost::ClaimPort(const QString& path)
{
    QMutexLocker lock(&sClaimMutex);
    if (sClaimed.contains(path))
        return false;
    sClaimed.insert(path);
    return true;
}

void CSerialLookupHost::ReleasePort(const QString& path)
{
    QMutexLocker lock(&sClaimMutex);
    sClaimed.remove(path);
}

CSerialLookupHost::~CSerialLookupHost()
{
    if (!mHeld.isEmpty())
        ReleasePort(mHeld);
}

// Claims only while this host holds nothing. If another host has the path, mHeld stays empty and a
// later look has to claim the port afresh.
void CSerialLookupHost::SetHomePort(const QString& path, PortPathOf pathOf)
{
    mHomePath = path;
    mPathOf = std::move(pathOf);
    if (mHeld.isEmpty() && ClaimPort(path))
        mHeld = path;
}

bool CSerialLookupHost::OpenClaimed(CSerialIF& serial, int port, QString* path) const
{
    *path = mPathOf ? mPathOf(port) : QString();
    // The host's own port is already in the set, so claiming it again would fail and the host
    // would skip its own module. A port with an empty path is opened without a claim.
    const bool own = !path->isEmpty() && *path == mHeld;
    if (!path->isEmpty() && !own && !ClaimPort(*path))
        return false;
    serial.OpenSerialPort(port);
    if (serial.IsOpen())
        return true;
    Settle(*path, false);
    return false;
}

// The host's own port stays claimed even when the module did not answer, so no other host takes it
// during a reboot. Holding A and finding the module on B gives A back and keeps B.
void CSerialLookupHost::Settle(const QString& path, bool found) const
{
    if (path.isEmpty() || path == mHeld)
        return;
    if (!found) {
        ReleasePort(path);
        return;
    }
    if (!mHeld.isEmpty())
        ReleasePort(mHeld);
    mHeld = path;
}

// Compares character codes, not digits: "3G000007" and even "0000" count as usable, while an empty
// string or a mix of codes 0 and 0xFF does not.
bool CSerialLookupHost::CannotIdentify(const QString& serialNumber)
{
    for (const QChar c : serialNumber)
        if (c != QChar(0) && c != QChar(0xFF))
            return false;
    return true;
}

bool CSerialLookupHost::MatchesByPort(const QString& serialNumber) const
{
    return !mHomePath.isEmpty() && mPathOf && (mForceByPort || CannotIdentify(serialNumber));
}

void CSerialLookupHost::DisconnectModule(CCmdEngine& engine, CSerialIF& serial)
{
    engine.GetAppIF().DisConnection();
    engine.SetConnected(false);
    serial.CloseSerialPort();
}

bool CSerialLookupHost::ReconnectModule(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber)
{
    return ConnectBySerialNumber(engine, serial, serialNumber);
}

void CSerialLookupHost::StartFinalDiscovery(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber)
{
    // The module has only reloaded what it already runs, but it is read afresh so that the
    // engine's model shows what it now carries.
    DisconnectModule(engine, serial);
    // The result can be dropped, since FinalConnectionMade looks again while the engine is not
    // connected.
    ConnectBySerialNumber(engine, serial, serialNumber);
}

bool CSerialLookupHost::FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber)
{
    return engine.IsConnected() || ConnectBySerialNumber(engine, serial, serialNumber);
}

// The message text is dropped; only closePort and the connected state count. On failure the port
// is still open, and closing it is the caller's job.
bool CSerialLookupHost::ConnectOpenPort(CCmdEngine& engine) const
{
    bool closePort = false;
    CCmdEngine::GetConnectMessage(engine.Connect(QString()), &closePort);
    if (!closePort && engine.IsConnected())
        return true;
    engine.SetConnected(false);
    return false;
}

bool CSerialLookupHost::ConnectByPort(CCmdEngine& engine, CSerialIF& serial) const
{
    const int count = serial.GetSerialPortCount();
    for (int port = 0; port < count; ++port) {
        if (mPathOf(port) != mHomePath)
            continue;
        QString path;
        if (!OpenClaimed(serial, port, &path))
            return false;
        const bool found = engine.CheckModule() == CCmdEngine::kResultOk && ConnectOpenPort(engine);
        if (!found)
            serial.CloseSerialPort();
        Settle(path, found);
        return found;
    }
    return false;
}

bool CSerialLookupHost::ConnectBySerialNumber(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) const
{
    serial.QuerySerialPorts();
    if (MatchesByPort(serialNumber))
        return ConnectByPort(engine, serial);
    if (CannotIdentify(serialNumber))
        return false;
    const int count = serial.GetSerialPortCount();
    for (int port = 0; port < count; ++port) {
        if (mFilter && !mFilter(port))
            continue;
        QString path;
        if (!OpenClaimed(serial, port, &path))
            continue;
        QString read;
        const bool found = engine.CheckModule() == CCmdEngine::kResultOk &&
                           engine.GetSerialID(read) == CCmdEngine::kResultOk && read == serialNumber &&
                           ConnectOpenPort(engine);
        // The port is closed before Settle gives up the claim; in the other order another host
        // could open it while it is still open here.
        if (!found)
            serial.CloseSerialPort();
        Settle(path, found);
        if (found)
            return true;
    }
    return false;
}
