#include "settings_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryFile>

#include "config_block_if.h"

namespace {

// A settings file holds a few dozen keys; anything far larger is not one and is not read.
const qint64 kMaxSettingsFileBytes = 1024 * 1024;

QString CannotOpen(const QString& path, const QString& reason)
{
    return QCoreApplication::translate("MainWindow", "Cannot open file %1:\n%2.").arg(path, reason);
}

// A FIFO or a device would be read for ever (or never answer), so only a plain file is taken.
QString NotReadableReason(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QString();  // the open says why, in the system's words
    if (!info.isFile())
        return QCoreApplication::translate("MainWindow", "The file is not a regular file");
    if (info.size() > kMaxSettingsFileBytes)
        return QCoreApplication::translate("MainWindow", "The file is too large for a device settings file");
    return QString();
}

// The INI text QSettings makes for the block, made in a scratch file of its own so that the
// real file is only ever replaced whole.
bool FormatSettings(const QString& typeName, const CConfigBlockIF* block, QByteArray* text)
{
    QTemporaryFile scratch;
    if (!scratch.open())
        return false;
    {
        QSettings settings(scratch.fileName(), QSettings::IniFormat);
        if (block) {
            settings.beginGroup(typeName);
            block->Save(settings);
            settings.endGroup();
        }
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    QFile written(scratch.fileName());
    if (!written.open(QFile::ReadOnly))
        return false;
    *text = written.readAll();
    return true;
}

}  // namespace

bool CSettingsFile::Save(const QString& path, const QString& typeName, const CConfigBlockIF* block, QString* error)
{
    QByteArray text;
    if (!FormatSettings(typeName, block, &text)) {
        *error = CannotOpen(path, QCoreApplication::translate("MainWindow", "The settings could not be formatted"));
        return false;
    }
    return WriteWhole(path, text, error);
}

bool CSettingsFile::WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    // Written beside the old file and renamed over it: a full disk or a cut power leaves the
    // old file as it was, never a truncated one.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = CannotOpen(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = CannotOpen(path, QCoreApplication::translate("MainWindow", "The settings could not be written: %1")
                                          .arg(file.errorString()));
        file.cancelWriting();
        return false;
    }
    return true;
}

QString CSettingsFile::Refusal(const QString& path, const QString& typeName)
{
    const QString unreadable = NotReadableReason(path);
    if (!unreadable.isEmpty())
        return unreadable;
    const QSettings settings(path, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return QCoreApplication::translate("MainWindow", "The file is not a device settings file");
    if (!settings.childGroups().contains(typeName))
        return QCoreApplication::translate("MainWindow", "The file holds no settings of a %1 module").arg(typeName);
    return QString();
}

bool CSettingsFile::Load(const QString& path, const QString& typeName, CConfigBlockIF* block, QString* error)
{
    const QString unreadable = NotReadableReason(path);
    if (!unreadable.isEmpty()) {
        *error = CannotOpen(path, unreadable);
        return false;
    }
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
