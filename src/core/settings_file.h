#ifndef SETTINGS_FILE_H
#define SETTINGS_FILE_H

#include <QByteArray>
#include <QString>

class CConfigBlockIF;

// A device settings file: an INI file with one group named after the module type, holding the
// keys of the model's configuration block. Errors come back in the window's words.
class CSettingsFile
{
public:
    // Writes the block under the group (an empty file without a block), replacing the file whole
    // or not at all; false with the error.
    static bool Save(const QString& path, const QString& typeName, const CConfigBlockIF* block, QString* error);
    // Replaces the file with bytes in one step (QSaveFile); false with the error, the old file
    // left as it was.
    static bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error);
    // Reads the group into the block; false with the error when the file cannot be read, or,
    // with a block, when it is no settings file or holds no group of the type: the block starts
    // from its factory defaults, which must not be sent for a file that was not read.
    static bool Load(const QString& path, const QString& typeName, CConfigBlockIF* block, QString* error);
    // A FIFO, a device or an oversized file is refused before it is opened.
    // Why the file cannot be loaded into a block of the type; empty when it can.
    static QString Refusal(const QString& path, const QString& typeName);
};

#endif
