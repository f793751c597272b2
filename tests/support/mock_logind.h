#ifndef MOCK_LOGIND_H
#define MOCK_LOGIND_H

// A private message bus with python3-dbusmock's login manager on it, for the sleep inhibitor:
// the programs under test are pointed at it with DBUS_SYSTEM_BUS_ADDRESS, and the test asks it
// which inhibitors are held with dbus-send.

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QTest>

#include "program_test_support.h"

class MockLogind
{
public:
    static constexpr const char* kPython = "/usr/bin/python3";

    // False (with the reason) when the bus or the mock cannot be started; withLogind false
    // starts the bus alone, as on a machine without a login manager.
    bool Start(bool withLogind, QString* why)
    {
        mBus.setProgram("dbus-daemon");
        mBus.setArguments({"--session", "--nofork", "--print-address=1"});
        EndWithTest(mBus);
        mBus.start();
        if (!mBus.waitForStarted(5000) || !mBus.waitForReadyRead(5000)) {
            *why = "dbus-daemon did not start";
            return false;
        }
        mAddress = QString::fromLocal8Bit(mBus.readLine()).trimmed();
        if (!withLogind)
            return true;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DBUS_SYSTEM_BUS_ADDRESS", mAddress);
        mMock.setProcessEnvironment(env);
        mMock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        EndWithTest(mMock);
        mMock.start(kPython, {"-m", "dbusmock", "--system", "--template", "logind"});
        if (!mMock.waitForStarted(5000)) {
            *why = "python3 -m dbusmock did not start";
            return false;
        }
        if (!QTest::qWaitFor(
                    [&] {
                        return Call("GetSession", {"string:x"}).contains("org.freedesktop") ||
                               !ListInhibitors().isNull();
                    },
                    10000)) {
            *why = "the mock login manager did not come up";
            return false;
        }
        return true;
    }
    ~MockLogind()
    {
        StopProcess(mMock);
        StopProcess(mBus);
    }
    QString Address() const { return mAddress; }

    // The inhibitors held, as dbus-send prints them; a null text when the call failed.
    QString ListInhibitors() const { return Call("ListInhibitors", {}); }

private:
    QString Call(const QString& method, const QStringList& arguments) const
    {
        QProcess send;
        send.start("dbus-send", QStringList{"--bus=" + mAddress, "--print-reply", "--dest=org.freedesktop.login1",
                                            "/org/freedesktop/login1", "org.freedesktop.login1.Manager." + method} +
                                        arguments);
        if (!send.waitForFinished(5000) || send.exitCode() != 0)
            return QString();
        return QString::fromLocal8Bit(send.readAllStandardOutput());
    }

    QProcess mBus;
    QProcess mMock;
    QString mAddress;
};

inline bool MockLogindAvailable()
{
    return QFileInfo::exists(MockLogind::kPython) &&
           QProcess::execute(MockLogind::kPython, {"-c", "import dbusmock"}) == 0 &&
           !QStandardPaths::findExecutable("dbus-daemon").isEmpty();
}

#endif
