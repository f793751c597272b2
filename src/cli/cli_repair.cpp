#include "cli_repair.h"

#include <QJsonObject>
#include <QStringList>

#include "cli_converter.h"
#include "module_type.h"
#include "update_journal.h"

CliLastUpdates CliReadLastUpdates(const QString& journalPath)
{
    CliLastUpdates last;
    // Oldest first: a later record of a serial number replaces an earlier one.
    for (const QJsonObject& record : CUpdateJournal::ReadRecords(journalPath))
        last.insert(record.value("serial").toString(), record);
    return last;
}

QString CliRepairReason(const CliConverter& converter, const CliLastUpdates& lastUpdates)
{
    const CModuleType& module = converter.Engine().GetModuleType();
    QStringList reasons;
    const bool running = module.mModuleState == CModuleType::kModuleStateRunning;
    if (!running)
        reasons << QStringLiteral("no firmware");
    // Without its configuration the module names no FPGA image or table, so they would read as
    // unset whatever it holds: the missing configuration is what there is to say.
    const bool configured = converter.Engine().IsConfigValid();
    if (running && !configured)
        reasons << QStringLiteral("configuration data missing");
    std::vector<unsigned char> fpgaIds;
    if (configured || !running)
        module.GetFPGAIDList(fpgaIds);
    for (unsigned char fpgaId : fpgaIds) {
        const CFPGAInfo* fpga = module.GetFPGAInfo(fpgaId);
        if (fpga->mFirmware.mRevision.IsNone())
            reasons << QStringLiteral("FPGA %1 image unset").arg(fpgaId);
        for (const auto& table : fpga->mLUTs)
            if (table.second.mRevision.IsNone())
                reasons << QStringLiteral("FPGA %1 lookup table %2 unset").arg(fpgaId).arg(table.first);
    }
    if (!module.mSerialNumber.isEmpty()) {
        const QJsonObject last = lastUpdates.value(module.mSerialNumber);
        if (!last.isEmpty() && !last.value("finished").toBool())
            reasons << QStringLiteral("last update did not finish");
        else if (!last.isEmpty() && last.value("result").toString() != QLatin1String("ok"))
            reasons << QStringLiteral("last update %1").arg(last.value("result").toString());
    }
    return reasons.join(QStringLiteral(", "));
}
