// Faults armed at a point of the module's work: a download's set-up or one of its data blocks,
// the configuration header write, a configuration write, the reset command, the restart. The
// module puts the fault in force when it gets there, so a test needs no race against a running
// update to cut it at an exact place.
#include "sim_frame.h"
#include "sim_module.h"
#include "sim_module_impl.h"

using namespace SimFrame;

namespace {

struct PointName
{
    const char* name;
    SimFaultPoint point;
    bool counted;  // takes :N
};

const PointName kPoints[] = {
        {"application", kPointApplication, true}, {"fpga", kPointFpga, true},     {"table", kPointTable, true},
        {"header", kPointHeader, false},          {"config", kPointConfig, true}, {"reset", kPointReset, false},
        {"restart", kPointRestart, false},
};

const char* const kFaultWords[] = {"unplug", "powercut", "silent", "ff", "badlen", "garbage", "busy"};

const char* NameOf(SimFaultPoint point)
{
    for (const PointName& p : kPoints)
        if (p.point == point)
            return p.name;
    return "";
}

quint8 DownloadCommandOf(SimFaultPoint point)
{
    switch (point) {
    case kPointApplication:
        return kCmdLoadApplication;
    case kPointFpga:
        return kCmdLoadFpga;
    case kPointTable:
        return kCmdLoadLookupTable;
    default:
        return 0;
    }
}

}  // namespace

bool SimModule::Impl::ArmFault(const QStringList& words, QString* err)
{
    // "at fpga:3 busy" from the control channel, "at:fpga:3:busy" from a module key.
    auto refuse = [&](const QString& why) {
        if (err)
            *err = QStringLiteral("fault at POINT[:N] FAULT: %1").arg(why);
        return false;
    };
    if (words.size() < 2)
        return refuse(QStringLiteral("a point and a fault are needed"));
    const QString fault = words.last().toLower();
    const QStringList point = words.mid(0, words.size() - 1).join(QLatin1Char(':')).toLower().split(QLatin1Char(':'));
    const PointName* found = nullptr;
    for (const PointName& p : kPoints)
        if (point.value(0) == QLatin1String(p.name))
            found = &p;
    if (!found || point.size() > 2)
        return refuse(QStringLiteral("POINT is application, fpga, table, header, config, reset or restart"));
    int at = -1;
    if (point.size() == 2) {
        bool ok = false;
        at = point[1].toInt(&ok);
        if (!found->counted || !ok || at < 0)
            return refuse(QStringLiteral("only application, fpga, table and config take :N (0 or more)"));
    }
    bool known = false;
    for (const char* word : kFaultWords)
        known = known || fault == QLatin1String(word);
    if (!known)
        return refuse(QStringLiteral("FAULT is unplug, powercut, silent, ff, badlen, garbage or busy"));
    if (found->point == kPointRestart && fault == QLatin1String("powercut"))
        return refuse(QStringLiteral("a restart is already a power-on"));
    armedPoint = found->point;
    armedAt = at;
    armedFault = fault;
    configWritesSeen = 0;
    return true;
}

QString SimModule::Impl::ArmedFaultText() const
{
    if (armedPoint == kPointNone)
        return QString();
    const QString point =
            QLatin1String(NameOf(armedPoint)) + (armedAt >= 0 ? QStringLiteral(":%1").arg(armedAt) : QString());
    return QStringLiteral("at %1 %2").arg(point, armedFault);
}

bool SimModule::Impl::FireArmedFaultAt(quint8 command)
{
    bool reached = false;
    const quint8 download = DownloadCommandOf(armedPoint);
    if (download != 0 && armedAt < 0) {
        reached = command == download;
    } else if (download != 0) {
        reached = command == kCmdDataBlock && transfer == kHostSends && transferCommand == download &&
                  transferBlocks == armedAt;
    } else if (armedPoint == kPointHeader) {
        reached = command == kCmdWriteConfigHeader;
    } else if (armedPoint == kPointConfig && (command == kCmdStartConfigWrite || command == kCmdWriteConfig)) {
        reached = configWritesSeen++ == qMax(armedAt, 0);
    } else if (armedPoint == kPointReset) {
        reached = command == kCmdReset;
    }
    if (!reached)
        return false;
    notes << QStringLiteral("reached fault %1").arg(ArmedFaultText());
    const QString fault = armedFault;
    armedPoint = kPointNone;
    if (fault == QLatin1String("unplug")) {
        unplugRequest = true;
        return true;
    }
    if (fault == QLatin1String("powercut")) {
        // Away for the reboot delay, as after a reset, but nothing is answered and what the
        // frame asked for is never done; a download under way is lost when the power comes back.
        resetRequest = true;
        return true;
    }
    QString ignored;
    SetFault({fault}, &ignored);
    return false;
}

void SimModule::Impl::FireArmedFaultAtRestart()
{
    if (armedPoint != kPointRestart)
        return;
    notes << QStringLiteral("reached fault %1").arg(ArmedFaultText());
    const QString fault = armedFault;
    armedPoint = kPointNone;
    // Pulled as it came up: the transport keeps it away until it is plugged in again.
    if (fault == QLatin1String("unplug")) {
        unplugRequest = true;
        return;
    }
    QString ignored;
    SetFault({fault}, &ignored);
}
