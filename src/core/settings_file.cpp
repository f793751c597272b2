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

bool CSettingsFile::Load(const QString& path, const QString& typeName, CConfigBlockIF* block, QString* error)
{
    QFile file(path);
    if (!file.open(QFile::ReadOnly | QFile::Text)) {
        *error = CannotOpen(path, file.errorString());
        return false;
    }
    QSettings settings(path, QSettings::IniFormat);
    if (block) {
        settings.beginGroup(typeName);
        block->Load(settings);
        settings.endGroup();
    }
    return true;
}

bool CSettingsFile::HasGroup(const QString& path, const QString& typeName)
{
    QSettings settings(path, QSettings::IniFormat);
    return settings.childGroups().contains(typeName);
}
