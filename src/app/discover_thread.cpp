#include "discover_thread.h"

#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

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

bool IsPermissionDenied(int error)
{
    return error == EACCES || error == EPERM;
}

}  // namespace

DiscoverThread::DiscoverThread(QObject* parent)
    : QThread(parent)
{}

void DiscoverThread::SetEngine(CCmdEngine* engine, CSerialIF* serial)
{
    mEngine = engine;
    mSerial = serial;
}

void DiscoverThread::Begin(QThread::Priority priority)
{
    mProbing = true;
    start(priority);
}

DiscoverThread::PortResult DiscoverThread::ProbePort(CSerialIF& link, int port, bool takeAsConverter)
{
    PortResult result;
    link.OpenSerialPort(port);
    if (!link.IsOpen()) {
        result.openError = link.LastOpenError();
        return result;
    }
    // The engine's probe commands on this link: the engine and its connected state belong to
    // the window and stay as they are.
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

QString DiscoverThread::NothingFoundMessage(int denied, int busy)
{
    const QString nothing = tr("No Brenlo Converter Devices found");
    const int skipped = denied + busy;
    if (skipped == 0)
        return nothing;
    const QString count = skipped == 1 ? tr("1 serial device could not be opened")
                                       : tr("%1 serial devices could not be opened").arg(skipped);
    QString reason;
    if (busy == 0)
        reason = tr("permission denied");
    else if (denied == 0)
        reason = tr("in use by another program");
    else
        reason = tr("%1 permission denied, %2 in use by another program").arg(denied).arg(busy);
    return QString("%1 (%2: %3 - %4)").arg(nothing, count, reason, tr("see README"));
}

std::vector<DiscoverThread::PortResult> DiscoverThread::ProbeAll(int count, bool takeAsConverter)
{
    // Each probe writes only its own element; a std::vector never shares or detaches.
    std::vector<PortResult> results(static_cast<size_t>(count));
    std::vector<std::unique_ptr<CSerialIF>> links;
    for (int port = 0; count > 1 && port < count; ++port) {
        CSerialIF* link = mSerial->NewLink();
        if (!link) {
            links.clear();
            break;
        }
        links.emplace_back(link);
    }
    if (!links.empty()) {
        std::vector<std::thread> probes;
        for (int port = 0; port < count; ++port)
            probes.emplace_back(
                    [&, port] { results[size_t(port)] = ProbePort(*links[size_t(port)], port, takeAsConverter); });
        for (std::thread& probe : probes)
            probe.join();
        return results;
    }
    // One link only: one port after the other on it.
    for (int port = 0; port < count; ++port) {
        // The window asks us to stop when it closes; a pass may take half a second per port.
        if (isInterruptionRequested())
            break;
        results[size_t(port)] = ProbePort(*mSerial, port, takeAsConverter);
    }
    return results;
}

void DiscoverThread::run()
{
    mProbing = true;
    if (!mEngine || !mSerial) {
        mProbing = false;
        return;
    }

    emit PostAppStatusMessage(tr("Looking for devices"));

    mSerial->QuerySerialPorts();
    const std::vector<PortResult> results = ProbeAll(mSerial->GetSerialPortCount(), mEngine->IsConnected());
    mProbing = false;

    if (isInterruptionRequested())
        return;

    QStringList names;
    QIntList indices;
    QStringList serials;
    int denied = 0;
    int busy = 0;
    for (int port = 0; port < int(results.size()); ++port) {
        const PortResult& result = results[size_t(port)];
        denied += IsPermissionDenied(result.openError) ? 1 : 0;
        busy += result.openError == EBUSY ? 1 : 0;
        if (!result.converter)
            continue;
        names.append(QString("Port:%1 (%2)").arg(port).arg(result.name.isEmpty() ? tr("untitled") : result.name));
        indices.append(port);
        serials.append(result.serialRead ? result.serial : QString("%1").arg(port));
    }

    if (names.isEmpty())
        emit PostAppStatusMessage(NothingFoundMessage(denied, busy));
    else
        emit PostAppStatusMessage(QString("Found %1 Brenlo converter devices").arg(names.size()));
    emit PostDeviceAddedList(names, indices, serials);
}
