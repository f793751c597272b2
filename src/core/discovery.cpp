#include "discovery.h"

#include <memory>
#include <thread>

#include "cmd_engine.h"
#include "comm_protocol.h"
#include "progress_if.h"
#include "serial_if.h"

namespace {

// Probes move no firmware: their progress goes nowhere.
class NoProgress : public CProgressIF
{
public:
    void SetProgress(float) override {}
    float GetProgress() const override { return 0.0f; }
};

}  // namespace

CPortProbe ProbePort(CSerialIF& link, int port, bool takeAsConverter)
{
    CPortProbe result;
    result.port = port;
    link.OpenSerialPort(port);
    if (!link.IsOpen()) {
        result.openError = link.LastOpenError();
        return result;
    }
    // The engine's probe commands on a protocol object of this link's own: the engine is bound
    // to the window's link, and its connected state belongs to the window.
    NoProgress progress;
    CCommProtocol protocol(link, progress);
    result.converter = takeAsConverter;
    if (!result.converter) {
        unsigned char version = 0;
        // A module speaking another protocol version is still a converter worth listing.
        result.converter = protocol.ReadProtocolVersion(version) == kCommOk;
    }
    if (result.converter) {
        protocol.ReadModuleName(result.name);
        result.serialRead = protocol.ReadSerialID(result.serial) == kCommOk;
    }
    link.CloseSerialPort();
    return result;
}

std::vector<CPortProbe> ProbePorts(CSerialIF& serial, bool takeAsConverter, const std::function<bool()>& stop)
{
    serial.QuerySerialPorts();
    const int count = serial.GetSerialPortCount();
    std::vector<std::unique_ptr<CSerialIF>> links;
    for (int port = 0; count > 1 && port < count; ++port) {
        CSerialIF* link = serial.NewLink();
        if (!link) {
            links.clear();
            break;
        }
        links.emplace_back(link);
    }
    if (!links.empty()) {
        // Each probe writes only its own element; a std::vector never shares or detaches.
        std::vector<CPortProbe> results(static_cast<size_t>(count));
        std::vector<std::thread> probes;
        for (int port = 0; port < count; ++port)
            probes.emplace_back(
                    [&, port] { results[size_t(port)] = ProbePort(*links[size_t(port)], port, takeAsConverter); });
        for (std::thread& probe : probes)
            probe.join();
        return results;
    }
    std::vector<CPortProbe> results;
    for (int port = 0; port < count; ++port) {
        if (stop && stop())
            break;
        results.push_back(ProbePort(serial, port, takeAsConverter));
    }
    return results;
}

QList<CDiscoveredModule> DiscoverConverters(CCmdEngine& engine, CSerialIF& serial, const std::function<bool()>& stop)
{
    QList<CDiscoveredModule> found;
    for (const CPortProbe& probe : ProbePorts(serial, engine.IsConnected(), stop)) {
        if (!probe.converter)
            continue;
        CDiscoveredModule module;
        module.port = probe.port;
        module.name = probe.name;
        module.serial = probe.serial;
        module.serialRead = probe.serialRead;
        found << module;
    }
    return found;
}
