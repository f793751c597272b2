/*
 * Runs one discovery pass on a worker thread and turns the probe results into a status line and
 * three parallel lists. SetEngine() must come before Begin(), as a pass without engine or link
 * ends without posting anything. Results leave only through signals, while the atomic probing flag
 * tells other threads when the link is free.
 */
#include "discover_thread.h"

#include <cerrno>

#include "cmd_engine.h"
#include "discovery.h"

namespace {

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

// With denied 2 and busy 1, skipped is 3 and the reason names both counts; with one kind alone the
// reason carries no number, since the count before it already says it.
QString DiscoverThread::NothingFoundMessage(int denied, int busy)
{
    const QString nothing = tr("No Brenlo Converter Devices found");
    const int skipped = denied + busy;
    if (skipped == 0)
        return nothing;
    const QString count = skipped == 1 ? tr("1 serial device could not be opened")
                                       : tr("%n serial devices could not be opened", nullptr, skipped);
    QString reason;
    if (busy == 0)
        reason = tr("permission denied");
    else if (denied == 0)
        reason = tr("in use by another program");
    else
        reason = tr("%n permission denied", nullptr, denied) + QStringLiteral(", ") +
                 tr("%n in use by another program", nullptr, busy);
    return QString("%1 (%2: %3 - %4)").arg(nothing, count, reason, tr("see README"));
}

void DiscoverThread::run()
{
    // Declared first, so it is destroyed last: the give follows all other work of run() on every
    // return path.
    struct GiveAtEnd
    {
        HandOver& end;
        ~GiveAtEnd() { end.Give(); }
    } giveAtEnd{mEnded};
    mProbing = true;
    if (!mEngine || !mSerial) {
        mProbing = false;
        return;
    }

    emit PostAppStatusMessage(tr("Looking for devices"));

    // The window asks us to stop when it closes; a pass one port after another may take half a
    // second per port.
    const std::vector<CPortProbe> results =
            ProbePorts(*mSerial, mEngine->IsConnected(), [this] { return isInterruptionRequested(); });
    // Cleared before the list is posted, so that its receiver finds the link free.
    mProbing = false;

    if (isInterruptionRequested())
        return;

    QStringList names;
    QIntList indices;
    QStringList serials;
    int denied = 0;
    int busy = 0;
    for (const CPortProbe& result : results) {
        // Other open errors count as neither, so they leave the plain message.
        denied += IsPermissionDenied(result.openError) ? 1 : 0;
        busy += result.openError == EBUSY ? 1 : 0;
        if (!result.converter)
            continue;
        // An erased name is listed like an empty one, as the Info tab treats it.
        const bool untitled = result.name.isEmpty() || CCmdEngine::IsNameUnset(result.name);
        names.append(QString("Port:%1 (%2)").arg(result.port).arg(untitled ? tr("untitled") : result.name));
        indices.append(result.port);
        // The port number stands in for an unread serial, keeping entry i of all three lists on
        // the same converter.
        serials.append(result.serialRead ? result.serial : QString("%1").arg(result.port));
    }

    if (names.isEmpty())
        emit PostAppStatusMessage(NothingFoundMessage(denied, busy));
    else
        emit PostAppStatusMessage(tr("Found %n Brenlo converter devices", nullptr, int(names.size())));
    // Posted even when empty, after the status message.
    emit PostDeviceAddedList(names, indices, serials);
}
