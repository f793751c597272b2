#include "discover_thread.h"

#include "cmd_engine.h"
#include "discovery.h"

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

void DiscoverThread::run()
{
    mProbing = true;
    if (!mEngine || !mSerial) {
        mProbing = false;
        return;
    }

    emit PostAppStatusMessage(tr("Looking for devices"));

    QStringList names;
    QIntList indices;
    QStringList serials;
    // The window asks us to stop when it closes; a pass may take half a second per port.
    for (const CDiscoveredModule& module :
         DiscoverConverters(*mEngine, *mSerial, [this] { return isInterruptionRequested(); })) {
        // An erased name is listed like an empty one, as the Info tab treats it.
        const bool untitled = module.name.isEmpty() || CCmdEngine::IsNameUnset(module.name);
        names.append(QString("Port:%1 (%2)").arg(module.port).arg(untitled ? tr("untitled") : module.name));
        indices.append(module.port);
        serials.append(module.serialRead ? module.serial : QString("%1").arg(module.port));
    }
    mProbing = false;

    if (isInterruptionRequested())
        return;

    if (names.isEmpty())
        emit PostAppStatusMessage(tr("No Brenlo Converter Devices found"));
    else
        emit PostAppStatusMessage(QString("Found %1 Brenlo converter devices").arg(names.size()));
    emit PostDeviceAddedList(names, indices, serials);
}
