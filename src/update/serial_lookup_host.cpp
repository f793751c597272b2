#include "serial_lookup_host.h"

#include "app_if.h"
#include "cmd_engine.h"
#include "serial_if.h"

void CSerialLookupHost::SetHomePort(const QString& path, PortPathOf pathOf)
{
    mHomePath = path;
    mPathOf = std::move(pathOf);
}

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
    ConnectBySerialNumber(engine, serial, serialNumber);
}

bool CSerialLookupHost::FinalConnectionMade(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber)
{
    return engine.IsConnected() || ConnectBySerialNumber(engine, serial, serialNumber);
}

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
        serial.OpenSerialPort(port);
        if (!serial.IsOpen())
            return false;
        if (engine.CheckModule() == CCmdEngine::kResultOk && ConnectOpenPort(engine))
            return true;
        serial.CloseSerialPort();
        return false;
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
        serial.OpenSerialPort(port);
        if (!serial.IsOpen())
            continue;
        QString found;
        const int probe = engine.CheckModule();
        if (probe == CCmdEngine::kResultOk && engine.GetSerialID(found) == CCmdEngine::kResultOk &&
            found == serialNumber && ConnectOpenPort(engine))
            return true;
        serial.CloseSerialPort();
    }
    return false;
}
