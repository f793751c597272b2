/*
 * Turns the errno of a failed open into a short reason, with an empty string where there is
 * nothing to report.
 */
#include "port_refusal.h"

#include <cerrno>
#include <cstring>

QString PortRefusalReason(int error, const QString& holder)
{
    switch (error) {
    case 0:
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QString();
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EBUSY:
        return holder.isEmpty() ? QStringLiteral("in use by another program")
                                : QStringLiteral("in use by another program: %1").arg(holder);
    case ENOTTY:
        return QStringLiteral("not a terminal");
    default: {
        char buffer[256];
        // This strerror_r returns the text's address, which need not be buffer, so the result is
        // what gets converted.
        return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof buffer));
    }
    }
}
