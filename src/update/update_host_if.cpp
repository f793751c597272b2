/*
 * Answers from the engine's connected flag alone, ignoring port and serial number.
 */
#include "update_host_if.h"

#include "cmd_engine.h"

bool CUpdateHostIF::FinalConnectionMade(CCmdEngine& engine, CSerialIF&, const QString&)
{
    return engine.IsConnected();
}
