#ifndef CLI_REPAIR_H
#define CLI_REPAIR_H

#include <QHash>
#include <QJsonObject>
#include <QString>

class CliConverter;

// The journal's last record of each serial number. Read once for all converters of a command:
// the journal grows with every update, and reading it per converter cost a busy station more
// than its slowest port.
using CliLastUpdates = QHash<QString, QJsonObject>;
CliLastUpdates CliReadLastUpdates(const QString& journalPath);

// Why a connected converter needs an update to be whole again, in words for list; empty when
// it does not: no application (an application download cut short), an FPGA image or lookup
// table whose revision is unset (its download cut short), or a last update the journal holds as
// unfinished or failed.
QString CliRepairReason(const CliConverter& converter, const CliLastUpdates& lastUpdates);

#endif
