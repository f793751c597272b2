#ifndef UPDATE_SETTINGS_KEEPER_IF_H
#define UPDATE_SETTINGS_KEEPER_IF_H

#include <QString>

class CCmdEngine;

// Keeps a converter's settings over its update: taken in the checking stage, before the first
// write, and given back in the settings write-back stage on the reconnected module.
class CUpdateSettingsKeeperIF
{
public:
    virtual ~CUpdateSettingsKeeperIF() {}
    // Reads and stores the settings of the connected module; non-zero refuses the update before
    // any write (the copy could not be made), with the reason in *message.
    virtual int KeepBeforeWrite(CCmdEngine& engine, QString* message) = 0;
    // Writes the kept settings back and reads them back; non-zero when they could not be given
    // back, *message says why (for example the new release changed the configuration layout).
    virtual int RestoreAfterUpdate(CCmdEngine& engine, QString* message) = 0;
    // Whether there is anything to give back (false: the settings write-back stage is skipped).
    virtual bool HasKeptSettings() const = 0;
};

#endif
