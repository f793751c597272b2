/*
 * Makes one blocking Inhibit call on the system bus and keeps the descriptor from the reply in
 * mFd, which is all the state the lock has.
 */
#include "logind_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>

namespace {

const char* const kService = "org.freedesktop.login1";
const char* const kPath = "/org/freedesktop/login1";
const char* const kInterface = "org.freedesktop.login1.Manager";
// A login manager answers at once; one that does not must not hold up the update.
const int kCallTimeoutMs = 2000;

}  // namespace

bool CLogindInhibitor::Acquire(const QString& who, const QString& why, QString* error)
{
    // A second call gives up the earlier inhibitor first, so a failure below leaves nothing held.
    Release();
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        if (error)
            *error = QStringLiteral("no system bus: %1").arg(bus.lastError().message());
        return false;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << QString::fromLatin1(kWhat) << who << why << QString::fromLatin1(kMode);
    const QDBusReply<QDBusUnixFileDescriptor> reply = bus.call(call, QDBus::Block, kCallTimeoutMs);
    // A valid reply can still carry an unusable descriptor; its error text is then empty and the
    // fixed wording stands in.
    if (!reply.isValid() || !reply.value().isValid()) {
        if (error)
            *error = reply.error().message().isEmpty() ? QStringLiteral("no descriptor in the answer")
                                                       : reply.error().message();
        return false;
    }
    mFd = reply.value();
    return true;
}

void CLogindInhibitor::Release()
{
    // Qt closes the descriptor once its last copy is gone.
    mFd = QDBusUnixFileDescriptor();
}
