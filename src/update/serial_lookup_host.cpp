#include "serial_lookup_host.h"

#include "app_if.h"
#include "cmd_engine.h"
#include "serial_if.h"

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

bool CSerialLookupHost::ConnectBySerialNumber(CCmdEngine& engine, CSerialIF& serial, const QString& serialNumber) const
{
    if (serialNumber.isEmpty())
        return false;
    serial.QuerySerialPorts();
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
            found == serialNumber) {
            if (engine.Connect(QString()) == CCmdEngine::kResultOk && engine.IsConnected())
                return true;
            engine.SetConnected(false);
        }
        serial.CloseSerialPort();
    }
    return false;
}
