#include "discovery.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QDebug>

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

CPortProbe Probe(CSerialIF& link, int port, bool takeAsConverter, const std::function<void()>& answered)
{
    CPortProbe result;
    result.port = port;
    link.OpenSerialPort(port);
    if (!link.IsOpen()) {
        result.openError = link.LastOpenError();
        result.holder = link.LastOpenHolder();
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
        if (answered)
            answered();
        protocol.ReadModuleName(result.name);
        result.serialRead = protocol.ReadSerialID(result.serial) == kCommOk;
    }
    link.CloseSerialPort();
    return result;
}

// The probes of one parallel pass. Shared with the probe threads, so that a probe left behind
// at the deadline still has its link and its result to write when it ends.
struct ProbePass
{
    struct Job
    {
        std::unique_ptr<CSerialIF> link;
        CPortProbe result;
        bool done = false;
        bool answered = false;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Job> probes;

    // Every probe has ended, or (once the first deadline is past) every one still running has
    // yet to answer, and so gets no more time.
    bool Settled(bool pastAnswerDeadline) const
    {
        for (const Job& slot : probes)
            if (!slot.done && (!pastAnswerDeadline || slot.answered))
                return false;
        return true;
    }
};

std::vector<CPortProbe> ProbeInParallel(std::vector<std::unique_ptr<CSerialIF>> links, bool takeAsConverter)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    auto pass = std::make_shared<ProbePass>();
    pass->probes.resize(links.size());
    for (size_t port = 0; port < links.size(); ++port)
        pass->probes[port].link = std::move(links[port]);
    for (size_t port = 0; port < pass->probes.size(); ++port) {
        std::thread([pass, port, takeAsConverter] {
            CSerialIF& link = *pass->probes[port].link;
            const CPortProbe result = Probe(link, int(port), takeAsConverter, [&] {
                std::lock_guard<std::mutex> lock(pass->mutex);
                pass->probes[port].answered = true;
            });
            std::lock_guard<std::mutex> lock(pass->mutex);
            pass->probes[port].result = result;
            pass->probes[port].done = true;
            pass->changed.notify_all();
        }).detach();
    }

    std::unique_lock<std::mutex> lock(pass->mutex);
    const Clock::time_point answerDeadline = start + std::chrono::milliseconds(kProbeAnswerDeadlineMs);
    if (!pass->changed.wait_until(lock, answerDeadline, [&] { return pass->Settled(false); }))
        pass->changed.wait_until(lock, answerDeadline + std::chrono::milliseconds(kProbeConverterExtraMs),
                                 [&] { return pass->Settled(true); });
    std::vector<CPortProbe> results;
    for (size_t port = 0; port < pass->probes.size(); ++port) {
        const ProbePass::Job& slot = pass->probes[port];
        if (slot.done) {
            results.push_back(slot.result);
            continue;
        }
        qWarning("Port %d did not end its probe in time; it counts as not answering.", int(port));
        CPortProbe abandoned;
        abandoned.port = int(port);
        abandoned.abandoned = true;
        results.push_back(abandoned);
    }
    return results;
}

}  // namespace

CPortProbe ProbePort(CSerialIF& link, int port, bool takeAsConverter)
{
    return Probe(link, port, takeAsConverter, nullptr);
}

std::vector<CPortProbe> ProbePorts(CSerialIF& serial, bool takeAsConverter, const std::function<bool()>& stop)
{
    serial.QuerySerialPorts();
    const int count = serial.GetSerialPortCount();
    std::vector<std::unique_ptr<CSerialIF>> links;
    for (int port = 0; port < count; ++port) {
        CSerialIF* link = serial.NewLink();
        if (!link) {
            links.clear();
            break;
        }
        links.emplace_back(link);
    }
    if (!links.empty())
        return ProbeInParallel(std::move(links), takeAsConverter);
    std::vector<CPortProbe> results;
    for (int port = 0; port < count; ++port) {
        if (stop && stop())
            break;
        results.push_back(ProbePort(serial, port, takeAsConverter));
    }
    return results;
}

QList<CDiscoveredModule> DiscoverConverters(CCmdEngine& engine, CSerialIF& serial, const std::function<bool()>& stop,
                                            std::vector<CPortProbe>* refused)
{
    QList<CDiscoveredModule> found;
    for (const CPortProbe& probe : ProbePorts(serial, engine.IsConnected(), stop)) {
        if (refused && probe.openError != 0)
            refused->push_back(probe);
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
