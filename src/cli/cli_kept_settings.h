#ifndef CLI_KEPT_SETTINGS_H
#define CLI_KEPT_SETTINGS_H

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVariant>

class CliConverter;

// A converter's settings kept over an update: read before the first write, held in memory and
// in a device settings file, and written back afterwards when the new release keeps the
// configuration block as it was.
class CliKeptSettings
{
public:
    // Takes the module's settings (read from it at the connection); false when it has none
    // or they could not be read. The file is the window's settings file format.
    bool Keep(CliConverter& converter, const QString& file);
    bool IsKept() const { return mKept; }
    // After the update, on the reconnected module. Fills the report's "settings" entry; false
    // when the settings were written back and the module did not give them back.
    bool Restore(CliConverter& converter, QJsonObject& report) const;
    QString File() const { return mFile; }

private:
    // What must stay the same for the bytes to mean the same: the model, and where and how
    // long the block is in the module's storage.
    static QString Layout(const CliConverter& converter);
    static QMap<QString, QVariant> Values(const CliConverter& converter);

    bool mKept = false;
    QString mFile;
    QString mLayout;
    QMap<QString, QVariant> mValues;
};

#endif
