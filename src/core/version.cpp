/*
 * Turns version text into two bytes and the bytes back into display text, in which some values
 * read as "None" or "Pending" instead of numbers.
 */
#include "version.h"

#include <QObject>
#include <QStringList>

const CVersion CVersion::_nullVersion(255, 255);

void CVersion::SetVersion(QString text)
{
    // Empty parts are kept: "1." has two parts and gives 1.0, while "1.2.3" has three and gives
    // 0.0.
    const QStringList parts = text.split(QLatin1Char('.'), Qt::KeepEmptyParts, Qt::CaseSensitive);
    if (parts.size() != 2) {
        major = 0;
        minor = 0;
        return;
    }
    // A part that does not convert yields 0; only the low byte counts (300.2 is 44.2).
    major = static_cast<unsigned char>(parts.at(0).toInt(nullptr, 10) & 0xFF);
    minor = static_cast<unsigned char>(parts.at(1).toInt(nullptr, 10) & 0xFF);
}

QString CVersion::GetVersionStr() const
{
    const QString dot = QObject::tr(".");
    if (major == 0 && minor == 0)
        return QObject::tr("None");
    if (major == 0 && minor == 255)
        return QObject::tr("Pending");
    if (major == 0)
        return QString::number(0) + dot + QString::number(minor);
    if (major == 255 && minor == 255)
        return QObject::tr("None");
    if (major == 255)
        return QString::number(255) + dot + QString::number(minor);
    // Comes after the cases of 0 and 255, so 3.255 is pending but 255.3 is a number.
    if (major == 254 || minor == 255)
        return QObject::tr("Pending");
    return QString::number(major) + dot + QString::number(minor);
}
