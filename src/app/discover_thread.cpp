#include "discover_thread.h"

#include "cmd_engine.h"
#include "serial_if.h"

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

    mSerial->QuerySerialPorts();
    const int count = mSerial->GetSerialPortCount();
    for (int port = 0; port < count; ++port) {
        // The window asks us to stop when it closes; a pass may take half a second per port.
        if (isInterruptionRequested())
            break;
        mSerial->OpenSerialPort(port);
        if (!mSerial->IsOpen())
            continue;

        bool isConverter = mEngine->IsConnected();
        if (!isConverter) {
            const int probe = mEngine->CheckModule();
            // A module speaking another protocol version is still a converter worth listing.
            isConverter = probe == CCmdEngine::kResultOk || probe == CCmdEngine::kResultProtocolMismatch;
        }
        if (isConverter) {
            QString name;
            mEngine->GetModuleName(name);
            // An erased name is listed like an empty one, as the Info tab treats it.
            if (name.isEmpty() || CCmdEngine::IsNameUnset(name))
                name = tr("untitled");
            names.append(QString("Port:%1 (%2)").arg(port).arg(name));
            indices.append(port);
            QString serial;
            if (mEngine->GetSerialID(serial) != CCmdEngine::kResultOk)
                serial = QString("%1").arg(port);
            serials.append(serial);
        }
        mSerial->CloseSerialPort();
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
