#include "settings_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include "config_block_if.h"

namespace {

QString CannotOpen(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("MainWindow", "Cannot open file %1:\n%2.").arg(path, reason);
}

}  // namespace

bool CSettingsFile::Save(const QString& path, const QString& typeName, const CConfigBlockIF* block, QString* error)
{
    QFile file(path);
    if (!file.open(QFile::WriteOnly | QFile::Text | QFile::Truncate)) {
        *error = CannotOpen(path, file.errorString());
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (block) {
        settings.beginGroup(typeName);
        block->Save(settings);
        settings.endGroup();
    }
    // Opening the file says nothing about writing it: a full disk or a read-only directory
    // shows only here, and must not pass for a saved file.
    settings.sync();
    const QSettings::Status status = settings.status();
    file.close();
    if (status == QSettings::NoError)
        return true;
    *error = CannotOpen(path,
                        status == QSettings::AccessError
                                ? QCoreApplication::translate("MainWindow", "The settings could not be written")
                                : QCoreApplication::translate("MainWindow", "The settings could not be formatted"));
    return false;
}

QString CSettingsFile::Refusal(const QString& path, const QString& typeName)
{
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return QCoreApplication::translate("MainWindow", "The file is not a device settings file");
    if (!settings.childGroups().contains(typeName))
        return QCoreApplication::translate("MainWindow", "The file holds no settings of a %1 module").arg(typeName);
    return QString();
}

bool CSettingsFile::Load(const QString& path, const QString& typeName, CConfigBlockIF* block, QString* error)
{
    QFile file(path);
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        *error = CannotOpen(path, file.errorString());
        return false;
    }
    if (!block)
        return true;
    // Loading starts from the factory defaults; a file that is no settings file of this model
    // would write those over the user's settings without a word.
    const QString refusal = Refusal(path, typeName);
    if (!refusal.isEmpty()) {
        *error = CannotOpen(path, refusal);
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    settings.beginGroup(typeName);
    block->Load(settings);
    settings.endGroup();
    return true;
}
