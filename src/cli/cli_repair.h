#ifndef CLI_REPAIR_H
#define CLI_REPAIR_H

#include <QString>

class CliConverter;

// Why a connected converter needs an update to be whole again, in words for list; empty when
// it does not: no application (an application download cut short), an FPGA image or lookup
// table whose revision is unset (its download cut short), or a last update the journal holds as
// unfinished or failed.
QString CliRepairReason(const CliConverter& converter, const QString& journalPath);

#endif
