#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <QString>

class CConfigBlockIF;

// A device settings file: an INI file with one group named after the module type, holding the
// keys of the model's configuration block. Errors come back in the window's words.
class CSettingsFile
{
public:
    // Writes the block under the group (an empty file without a block); false with the error.
    static bool Save(const QString& path, const QString& typeName, const CConfigBlockIF* block, QString* error);
    // Reads the group into the block, which starts from its factory defaults, so that a file of
    // another model gives the defaults; false with the error when the file cannot be read.
    static bool Load(const QString& path, const QString& typeName, CConfigBlockIF* block, QString* error);
    // Whether the file holds settings of that module type at all.
    static bool HasGroup(const QString& path, const QString& typeName);
};

#endif
