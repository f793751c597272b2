#ifndef KOV3G_BIT_DEPTH_H
#define KOV3G_BIT_DEPTH_H

// The user's setting the update tests follow through an update: a Kov-3G's output bit depth, set
// and read back through calvane-cli's settings files as a user would. The files go into dir.

#include <QDir>
#include <QFile>
#include <QSettings>

#include "cli_test_support.h"

const char* const kKov3gBitDepthKey = "KOV-3G/_outputVideoBitDepth";

inline bool SetKov3gBitDepth(const QString& ports, const QString& port, const QString& dir, int value,
                             const QStringList& environment = {})
{
    const QString file = QDir(dir).filePath(QStringLiteral("depth%1.ini").arg(value));
    QFile::remove(file);
    QSettings(file, QSettings::IniFormat).setValue(kKov3gBitDepthKey, value);
    return RunCli(ports, {"settings", "load", port, file}, 60000, environment).status == 0;
}

// -1 when the settings cannot be read.
inline int Kov3gBitDepth(const QString& ports, const QString& port, const QString& dir,
                         const QStringList& environment = {})
{
    const QString file = QDir(dir).filePath(QStringLiteral("saved.ini"));
    QFile::remove(file);
    if (RunCli(ports, {"settings", "save", port, file}, 60000, environment).status != 0)
        return -1;
    return QSettings(file, QSettings::IniFormat).value(kKov3gBitDepthKey, -1).toInt();
}

#endif
