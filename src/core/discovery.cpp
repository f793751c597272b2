#include "discovery.h"

#include "cmd_engine.h"
#include "serial_if.h"

QList<CDiscoveredModule> DiscoverConverters(CCmdEngine& engine, CSerialIF& serial, const std::function<bool()>& stop)
{
    QList<CDiscoveredModule> found;
    serial.QuerySerialPorts();
    const int count = serial.GetSerialPortCount();
    for (int port = 0; port < count; ++port) {
        if (stop && stop())
            break;
        serial.OpenSerialPort(port);
        if (!serial.IsOpen())
            continue;

        bool isConverter = engine.IsConnected();
        if (!isConverter) {
            const int probe = engine.CheckModule();
            // A module speaking another protocol version is still a converter worth listing.
            isConverter = probe == CCmdEngine::kResultOk || probe == CCmdEngine::kResultProtocolMismatch;
        }
        if (isConverter) {
            CDiscoveredModule module;
            module.port = port;
            engine.GetModuleName(module.name);
            module.serialRead = engine.GetSerialID(module.serial) == CCmdEngine::kResultOk;
            found << module;
        }
        serial.CloseSerialPort();
    }
    return found;
}
